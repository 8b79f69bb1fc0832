#pragma once
// Process start: registers the wire-record decoders once, before any server answer is decoded.
class Startup {
public:
    static inline bool serializerRegistered = false;
    static void Initialize(); // idempotent
};
