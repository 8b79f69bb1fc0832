#pragma once
// The player's wallet: the process-wide counters of the economy and the only rules that add and spend game
// points. Every game folder reads and changes it; it is alive across scene changes (the Game scene's controller
// loads the stored points into it when it is created, the boot's loads set the server's diamonds and tickets).
class Wallet {
public:
    static inline double GamePoint = 0;
    static inline double SecondGamePoint = 0; // points per second of the idle income
    static inline int Diamond = 0;
    static inline int MemoryPoint = 0;
    static inline int VideoTicket = 0;
    static inline int TimeTicket_Short = 0;
    static inline int TimeTicket_Midium = 0;
    static inline int TimeTicket_Long = 0;
    // Set by every added point; the controller's frame runs the level-up check and clears it.
    static inline bool levelUpCheclFlag = false;

    static void AddGamePoint(double addValue); // ignores 0 and less
    static void SubGamePoint(double subValue); // spends floor(subValue) when affordable, else nothing
    static bool IsUseGamePoint(double usePoint);
    static void AddVidelTicket(int newValue); // sets, does not add

    static void Reset(); // every counter back to a fresh process (tests)
};
