// Every server operation against a real HTTP server: the path, the exact form body and the decoded answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/NumberFormat.h"
#include "net/controllers/AdController.h"
#include "net/controllers/BallController.h"
#include "net/controllers/GeneralController.h"
#include "net/controllers/HistoryController.h"
#include "net/controllers/InstallReferrerController.h"
#include "net/controllers/MissionController.h"
#include "net/controllers/MstDataController.h"
#include "net/controllers/ShopController.h"
#include "net/controllers/SkillController.h"
#include "net/controllers/StageObjeController.h"
#include "net/controllers/UserController.h"
#include "net/controllers/UserPropertyController.h"
#include "net/records/RecordCodec.h"
#include "tests/net/NetTestSupport.h"

namespace {

using namespace WebAPI;
using NetTest::FailureOf;
using NetTest::Reply;
using NetTest::RunUntilDone;
using TosswayWebAPI::ServerShared::Encode;

// Takes the T out of an Engine::Task<T>. The primary template has no body, so a callable that
// returns something other than a task stops the build at Op.
template <class T>
struct TaskValue;
template <class T>
struct TaskValue<Engine::Task<T>> {
    using type = T;
};

// Turns a task of any answer type into a Task<void>, so that operations with different records fit
// one std::function type. The task is taken by value and lives in the coroutine's frame, which
// keeps it alive across the await. The answer is dropped; the table test reads from the outer task
// just whether the call failed.
template <class T>
Engine::Task<void> Discard(Engine::Task<T> task) {
    co_await task;
}

// One row of the table: the request a controller call has to produce and the reply the server
// gives it. The path does three jobs: it selects the reply, is compared with the recorded request
// and decides whether a key is expected. Two rows with one path would therefore share the later
// row's reply. The name labels failures.
struct Operation {
    std::string name;
    std::string path;
    std::string body;
    std::string reply; // an encoded record of the answer type (nil for the operations that ignore it)
    std::function<Engine::Task<void>(const std::string& base)> call;
};

// Builds a row and works out the reply from the return type of make, so a row cannot serve a
// record that differs from the one its controller call returns.
template <class Make>
Operation Op(std::string name, std::string path, std::string body, Make make) {
    using Answer = typename TaskValue<decltype(make(std::string()))>::type;
    // Starts as a single nil byte, which stays for the void operations. The type above came from
    // decltype, which does not evaluate its operand, so no controller was built and nothing was
    // posted to find it.
    std::string reply = "\xc0";
    // The branch is dropped at compile time for void, which has no value to encode. For the others
    // a record with default fields is enough, since it is not nil and its values are not compared.
    if constexpr (!std::is_void_v<Answer>) reply = Encode(Answer{});
    return Operation{std::move(name), std::move(path), std::move(body), std::move(reply),
                     [make](const std::string& base) { return Discard(make(base)); }};
}

// The table of operations, in the order in which the test calls them. Bodies are compared as whole
// strings, so the order of the fields counts as much as their names and values. The lambdas
// capture with [=] because g and v are locals of this function and gone by the time a row is
// called. Each lambda builds its controller as a temporary, which is destroyed when the lambda
// returns its task.
std::vector<Operation> AllOperations() {
    const std::string g = "g1";
    const std::string v = "1.0";
    // How values appear in the forms: an operation without arguments posts an empty body, and the
    // nullopt given to Register adds no field. A whole float loses its decimals, so 2.0f becomes
    // 2, and -1 keeps its sign. Text is percent-encoded byte by byte as UTF-8: the space in Linux
    // 6.1 becomes %20, and the first character of the UseVideo type name becomes the three escapes
    // %E3%83%9D.
    return {
        // User
        Op("Register", "/Android/User/Register", "language=Japanese&app_ver=1.0&os=Linux%206.1&model=x86_64",
           [=](auto b) { return UserController(b).Register("Japanese", std::nullopt, v, "Linux 6.1", "x86_64"); }),
        Op("Login", "/Android/User/Login", "generate_id=g1&app_ver=1.0",
           [=](auto b) { return UserController(b).Login(g, v); }),
        Op("GetUserData", "/Android/User/GetUserData", "generate_id=g1",
           [=](auto b) { return UserController(b).GetUserData(g); }),
        Op("GetUserTimeData", "/Android/User/GetUserTimeData", "generate_id=g1",
           [=](auto b) { return UserController(b).GetUserTimeData(g); }),
        Op("UpdateUserTimeData", "/Android/User/UpdateUserTimeData", "generate_id=g1&change_value=4",
           [=](auto b) { return UserController(b).UpdateUserTimeData(g, 4); }),
        // UserProperty
        Op("GetUserPropertyData", "/Android/UserProperty/GetUserPropertyData", "generate_id=g1",
           [=](auto b) { return UserPropertyController(b).GetUserPropertyData(g); }),
        Op("MemoryPointCheck", "/Android/UserProperty/MemoryPointCheck", "generate_id=g1&cost_memory_point=30",
           [=](auto b) { return UserPropertyController(b).MemoryPointCheck(g, 30); }),
        Op("DiamondUseCheck", "/Android/UserProperty/DiamondUseCheck", "generate_id=g1&use_diamond=100",
           [=](auto b) { return UserPropertyController(b).DiamondUseCheck(g, 100); }),
        Op("UpdateUserPropertyData", "/Android/UserProperty/UpdateUserPropertyData",
           "generate_id=g1&game_point=1.23456000E005&memory_point=42",
           [=](auto b) {
               // 123456.0 is 1.23456 × 10^5; the pattern asks for eight decimals and three
               // exponent digits, which gives 1.23456000E005. The text goes into the body as it
               // stands, because it holds no character that needs escaping.
               return UserPropertyController(b).UpdateUserPropertyData(
                   g, Engine::Format::Double(123456.0, "0.00000000E000"), 42);
           }),
        Op("VideoTicketUpdate", "/Android/UserProperty/VideoTicketUpdate",
           "generate_id=g1&move_video_ticket_value=-1&use_diamond=0",
           [=](auto b) { return UserPropertyController(b).VideoTicketUpdate(g, -1, 0); }),
        Op("DecoObjeInsert", "/Android/UserProperty/DecoObjeInsert", "generate_id=g1&obje_id=5&use_diamond=100",
           [=](auto b) { return UserPropertyController(b).DecoObjeInsert(g, 5, 100); }),
        Op("TimeTicketUpdate (a medium ticket used)", "/Android/UserProperty/TimeTicketUpdate",
           "generate_id=g1&move_short_value=0&move_midium_value=-1&move_long_value=0",
           [=](auto b) { return UserPropertyController(b).TimeTicketUpdate(g, 0, -1, 0); }),
        // General, MstData
        Op("GetGeneral", "/Android/General/GetGeneral", "app_ver=1.0",
           [=](auto b) { return GeneralController(b).GetGeneral(v); }),
        Op("GetGameMst", "/Android/MstData/GetGameMst", "", [=](auto b) { return MstDataController(b).GetGameMst(); }),
        // StageObje
        Op("GetCupMst", "/Android/StageObje/GetCupMst", "", [=](auto b) { return StageObjeController(b).GetCupMst(); }),
        Op("GetStageObjeMst", "/Android/StageObje/GetStageObjeMst", "",
           [=](auto b) { return StageObjeController(b).GetStageObjeMst(); }),
        Op("InsertStageObjeTbl", "/Android/StageObje/InsertStageObjeTbl", "generate_id=g1&obje_id=3",
           [=](auto b) { return StageObjeController(b).InsertStageObjeTbl(g, 3); }),
        Op("InsertCupTbl", "/Android/StageObje/InsertCupTbl", "generate_id=g1&cup_id=2&level=1",
           [=](auto b) { return StageObjeController(b).InsertCupTbl(g, 2, 1); }),
        Op("GetCupTbl", "/Android/StageObje/GetCupTbl", "generate_id=g1",
           [=](auto b) { return StageObjeController(b).GetCupTbl(g); }),
        Op("GetStageObjeTbl", "/Android/StageObje/GetStageObjeTbl", "generate_id=g1",
           [=](auto b) { return StageObjeController(b).GetStageObjeTbl(g); }),
        Op("UpdateCupTbl", "/Android/StageObje/UpdateCupTbl", "generate_id=g1&cupTblMpoStr=1_5%2C3_1",
           [=](auto b) {
               // The pairs become 1_5,3_1 with a comma between them, and the form encoding turns
               // the comma into %2C while the underscore stays.
               return StageObjeController(b).UpdateCupTbl(g, StageObjeController::CupTblMpoStr({{1, 5}, {3, 1}}));
           }),
        Op("GetDecoObjeMst", "/Android/StageObje/GetDecoObjeMst", "",
           [=](auto b) { return StageObjeController(b).GetDecoObjeMst(); }),
        Op("GetDecoObjeTbl", "/Android/StageObje/GetDecoObjeTbl", "generate_id=g1",
           [=](auto b) { return StageObjeController(b).GetDecoObjeTbl(g); }),
        Op("InsertDecoObjeTbl", "/Android/StageObje/InsertDecoObjeTbl", "generate_id=g1&obje_id=4",
           [=](auto b) { return StageObjeController(b).InsertDecoObjeTbl(g, 4); }),
        Op("GetThrowPositionMst", "/Android/StageObje/GetThrowPositionMst", "",
           [=](auto b) { return StageObjeController(b).GetThrowPositionMst(); }),
        Op("InsertThrowPosition", "/Android/StageObje/InsertThrowPosition", "generate_id=g1&id=7&best_rate=1.5",
           [=](auto b) { return StageObjeController(b).InsertThrowPosition(g, 7, 1.5f); }),
        Op("UpdateThrowPosition", "/Android/StageObje/UpdateThrowPosition", "generate_id=g1&id=8&best_rate=2",
           [=](auto b) { return StageObjeController(b).UpdateThrowPosition(g, 8, 2.0f); }),
        Op("UpdateAllThrowPosition", "/Android/StageObje/UpdateAllThrowPosition",
           "generate_id=g1&throwPositionTblMpoStr=7_1.5%2C8_0%2C",
           [=](auto b) {
               // This text has a comma after each entry, the last one too, and writes 0 for an
               // absent rate: 7_1.5,8_0, and so the body ends in %2C.
               return StageObjeController(b).UpdateAllThrowPosition(
                   g, StageObjeController::ThrowPositionTblMpoStr({{7, 1.5f}, {8, std::nullopt}}));
           }),
        Op("DebugAllCupThrowPositionRelease", "/Android/StageObje/DebugAllCupThrowPositionRelease", "generate_id=g1",
           [=](auto b) { return StageObjeController(b).DebugAllCupThrowPositionRelease(g); }),
        // Ball, Skill, Mission, Shop
        Op("GetBallMst", "/Android/Ball/GetBallMst", "", [=](auto b) { return BallController(b).GetBallMst(); }),
        Op("InsertBallTbl", "/Android/Ball/InsertBallTbl", "generate_id=g1&ball_id=2",
           [=](auto b) { return BallController(b).InsertBallTbl(g, 2); }),
        Op("GetBallTbl", "/Android/Ball/GetBallTbl", "generate_id=g1",
           [=](auto b) { return BallController(b).GetBallTbl(g); }),
        Op("GetSkillMst", "/Android/Skill/GetSkillMst", "", [=](auto b) { return SkillController(b).GetSkillMst(); }),
        Op("GetSkillTbl", "/Android/Skill/GetSkillTbl", "generate_id=g1",
           [=](auto b) { return SkillController(b).GetSkillTbl(g); }),
        Op("UpdateSkillTbl", "/Android/Skill/UpdateSkillTbl", "generate_id=g1&skill_id=1",
           [=](auto b) { return SkillController(b).UpdateSkillTbl(g, 1); }),
        Op("GetMission", "/Android/Mission/GetMission", "", [=](auto b) { return MissionController(b).GetMission(); }),
        Op("InsertClearMission", "/Android/Mission/InsertClearMission", "generate_id=g1&mission_id=9",
           [=](auto b) { return MissionController(b).InsertClearMission(g, 9); }),
        Op("GetTicketMst", "/Android/Shop/GetTicketMst", "", [=](auto b) { return ShopController(b).GetTicketMst(); }),
        Op("AdDiamondGet", "/Android/Shop/AdDiamondGet", "generate_id=g1&code=2",
           [=](auto b) { return ShopController(b).AdDiamondGet(g, 2); }),
        // History
        Op("GetVideoSkipTicket", "/Android/History/GetVideoSkipTicket",
           "generate_id=g1&get_type=0&ticket_id=3&get_ticket_num=5&rest_ticket_num=6&use_diamond_num=50"
           "&rest_diamond_num=200&debug=0&app_ver=1.0",
           [=](auto b) { return HistoryController(b).GetVideoSkipTicket(g, 0, 3, 5, 6, 50, 200, 0, v); }),
        Op("UseVideoSkipTicket", "/Android/History/UseVideoSkipTicket",
           "generate_id=g1&use_type=1&use_ticket_num=1&rest_ticket_num=4&debug=1&app_ver=1.0",
           [=](auto b) { return HistoryController(b).UseVideoSkipTicket(g, 1, 1, 4, 1, v); }),
        Op("UseTimeTicket", "/Android/History/UseTimeTicket",
           "generate_id=g1&use_type=1&ticket_id=2&get_second_time=3600&rest_ticket_num=0&use_diamond_num=0"
           "&rest_diamond_num=150&debug=0&app_ver=1.0",
           [=](auto b) { return HistoryController(b).UseTimeTicket(g, 1, 2, 3600, 0, 0, 150, 0, v); }),
        Op("UseVideo", "/Android/History/UseVideo",
           "generate_id=g1&type_id=0&type_name=%E3%83%9D%E3%82%A4%E3%83%B3%E3%83%88%E7%8D%B2%E5%BE%97"
           "&get_value=1500&debug=0",
           [=](auto b) { return HistoryController(b).UseVideo(g, 0, "ポイント獲得", "1500", 0); }),
        Op("HstDiamond (a decoration of 100 bought with 250)", "/Android/History/HstDiamond",
           "generate_id=g1&type_id=3&type_name=%E3%82%AA%E3%83%96%E3%82%B8%E3%82%A7%E3%82%AF%E3%83%88%E8%B3%BC%E5%85%A5"
           "&before_value=250&add_value=-100&after_value=150&app_ver=1.0&debug=0",
           [=](auto b) { return HistoryController(b).HstDiamond(g, 3, "オブジェクト購入", 250, -100, 150, v, 0); }),
        Op("TutorialClear", "/Android/History/TutorialClear",
           "generate_id=g1&clearValue=1%2C1%2C0%2C0%2C0%2C0&app_ver=1.0",
           [=](auto b) {
               return HistoryController(b).TutorialClear(g, HistoryController::ClearValue({1, 1, 0, 0, 0, 0}), v);
           }),
        // Ad, InstallReferrer
        Op("GetAdList", "/Android/Ad/GetAdList", "ver=0&app_ver=1.0&language=Japanese",
           [=](auto b) { return AdController(b).GetAdList(0, v, "Japanese"); }),
        Op("InsertInstallReferrerHistory", "/Android/InstallReferrer/InsertInstallReferrerHistory",
           "generate_id=g1&referrer=utm_source%3Dx&click_datetime=09%2F13%2F2020%2012%3A26%3A40"
           "&install_begin_datetime=09%2F13%2F2020%2012%3A28%3A20",
           [=](auto b) {
               // 1600000000 seconds after the Unix epoch is 09/13/2020 12:26:40 in UTC, and 100
               // seconds later is 12:28:20. The month comes first, and slash, colon and space
               // become %2F, %3A and %20. The equals sign inside the referrer is escaped as %3D,
               // which keeps it apart from the one that separates name and value.
               return InstallReferrerController(b).InsertInstallReferrerHistory(
                   g, "utm_source=x", Engine::DateTime::FromUnixSeconds(1600000000),
                   Engine::DateTime::FromUnixSeconds(1600000100));
           }),
    };
}

// Each test gets a server of its own, so Requests() starts empty. The member outlives TearDown,
// where the base fixture aborts open requests and runs a frame to deliver the aborts; the server
// stops after that.
class WebAPIControllersTest : public NetTest::TransportFixture {
protected:
    NetTest::HttpServer server;
};

TEST_F(WebAPIControllersTest, EveryOperationPostsItsFormToItsFunction) {
    const auto operations = AllOperations();
    for (const auto& op : operations) server.SetReplyFor(op.path, Reply{200, op.reply, 0});
    for (const auto& op : operations) {
        auto task = op.call(server.BaseUrl());
        // Each call is finished before the next starts, which makes request i belong to operation
        // i in the checks below.
        RunUntilDone(task);
        EXPECT_EQ(FailureOf(task), "") << op.name;
    }
    const auto requests = server.Requests();
    // Has to be fatal: the loop below indexes requests by the position in operations and would run
    // past the end if fewer had arrived.
    ASSERT_EQ(requests.size(), operations.size());
    // Every operation that changes the account carries a fresh key of its own; the reads carry none.
    const std::set<std::string> reads = {"/Android/User/GetUserData",
                                         "/Android/User/GetUserTimeData",
                                         "/Android/UserProperty/GetUserPropertyData",
                                         "/Android/UserProperty/MemoryPointCheck",
                                         "/Android/General/GetGeneral",
                                         "/Android/MstData/GetGameMst",
                                         "/Android/StageObje/GetCupMst",
                                         "/Android/StageObje/GetStageObjeMst",
                                         "/Android/StageObje/GetCupTbl",
                                         "/Android/StageObje/GetStageObjeTbl",
                                         "/Android/StageObje/GetDecoObjeMst",
                                         "/Android/StageObje/GetDecoObjeTbl",
                                         "/Android/StageObje/GetThrowPositionMst",
                                         "/Android/Ball/GetBallMst",
                                         "/Android/Ball/GetBallTbl",
                                         "/Android/Skill/GetSkillMst",
                                         "/Android/Skill/GetSkillTbl",
                                         "/Android/Mission/GetMission",
                                         "/Android/Shop/GetTicketMst",
                                         "/Android/Ad/GetAdList"};
    std::set<std::string> keys;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(requests[i].path, operations[i].path) << operations[i].name;
        EXPECT_EQ(requests[i].body, operations[i].body) << operations[i].name;
        const std::string& key = requests[i].idempotencyKey;
        // The set of reads decides, not the name: GetVideoSkipTicket and DiamondUseCheck must
        // carry a key, MemoryPointCheck must not. A new operation whose path is not in the set is
        // held to the key rule.
        if (reads.count(operations[i].path)) {
            EXPECT_EQ(key, "") << operations[i].name;
        } else {
            EXPECT_EQ(key.size(), 32u) << operations[i].name;
            EXPECT_TRUE(keys.insert(key).second) << operations[i].name << " reuses a key";
        }
    }
}

// A caller repeating a call passes the key of the first attempt; one that does not gets a new key per call.
TEST_F(WebAPIControllersTest, ARepeatedCallCarriesTheKeyItIsGiven) {
    server.SetReply(Reply{200, Encode(TosswayWebAPI::ServerShared::UserProperty::PropertyDataMpo{}), 0});
    const auto key = Lumo4::Network::IdempotencyKey::New();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // This call passes the key made before the loop; the second one passes none and gets a key
        // for that call alone. The server therefore records given, fresh, given, fresh at indexes
        // 0 to 3.
        auto task = ShopController(server.BaseUrl()).AdDiamondGet("g1", 2, key);
        RunUntilDone(task);
        auto fresh = ShopController(server.BaseUrl()).AdDiamondGet("g1", 2);
        RunUntilDone(fresh);
        EXPECT_EQ(FailureOf(task) + FailureOf(fresh), "");
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].idempotencyKey, key.Text());
    EXPECT_EQ(requests[2].idempotencyKey, key.Text());
    EXPECT_NE(requests[1].idempotencyKey, key.Text());
    EXPECT_NE(requests[3].idempotencyKey, requests[1].idempotencyKey);
    EXPECT_EQ(Lumo4::Network::IdempotencyKey(key.Text()), key) << "a stored key text rebuilds the same key";
}

TEST_F(WebAPIControllersTest, AnswerReachesTheCallerEvenIfTheControllerIsGone) {
    TosswayWebAPI::ServerShared::UserProperty::TimeTicketMpo answer;
    answer.success = 1;
    answer.time_ticket_midium = 2;
    server.SetReply(Reply{200, Encode(answer), 0});
    // The controller is destroyed at the end of this statement, before the first frame of
    // RunUntilDone, so the task has to own whatever it still needs, such as the address.
    auto task = UserPropertyController(server.BaseUrl()).TimeTicketUpdate("g1", 0, -1, 0); // temporary controller
    RunUntilDone(task);
    EXPECT_EQ(task.Result(), answer);
}

TEST_F(WebAPIControllersTest, NilAnswerToARecordOperationFailsWithoutTheAccountId) {
    // The status is 200, so the transport succeeds and the failure has to come from decoding: a
    // record operation does not turn nil into a default record.
    server.SetReply(Reply{200, "\xc0", 0});
    auto task = UserController(server.BaseUrl()).UpdateUserTimeData("secret-id", 0);
    RunUntilDone(task);
    // The text lists the address, the reason with the expected record type, and the form fields
    // except generate_id. The comparison is exact, so an id appearing in the message would fail
    // the test.
    EXPECT_EQ(FailureOf(task), "Url:" + server.BaseUrl() +
                                   "/Android/User/UpdateUserTimeData, Error:the answer is nil where a UserTimeDataMpo "
                                   "was expected, change_value:0");
}

TEST_F(WebAPIControllersTest, TransportFailurePassesThroughUnchanged) {
    server.SetReply(Reply{403, "unknown account", 0});
    auto task = UserController(server.BaseUrl()).GetUserData("g1");
    RunUntilDone(task);
    // The message is made from the status line; the server's body text is not part of it. Unlike
    // in the nil case, no form fields follow the error.
    EXPECT_EQ(FailureOf(task),
              "Url:" + server.BaseUrl() + "/Android/User/GetUserData, request.error:HTTP/1.1 403 Forbidden");
}

TEST_F(WebAPIControllersTest, AbsentCompositeTextFailsBeforePosting) {
    // Absent is not the same as empty: an empty list gives an empty text, as SaveFormTexts checks,
    // while nullopt is refused by the operation.
    auto cups = StageObjeController(server.BaseUrl()).UpdateCupTbl("g1", std::nullopt);
    auto tutorial = HistoryController(server.BaseUrl()).TutorialClear("g1", std::nullopt, "1.0");
    // No frame has run yet, so both calls have to fail at once, inside the call. The assertions
    // are fatal because FailureOf reads the result of a completed task.
    ASSERT_TRUE(cups.IsCompleted());
    ASSERT_TRUE(tutorial.IsCompleted());
    EXPECT_EQ(FailureOf(cups), "UpdateCupTbl: cupTblMpoStr is absent");
    EXPECT_EQ(FailureOf(tutorial), "TutorialClear: clearValue is absent");
    // Gives a request that was waiting for a frame its chance to go out before the server's list
    // is checked.
    Engine::Runtime::Frame(1.0 / 60.0);
    EXPECT_TRUE(server.Requests().empty());
}

// These are static functions, so the texts are checked without a server or a fixture. CupTblMpoStr
// and ClearValue put commas between entries, ThrowPositionTblMpoStr puts one after each; for an
// empty list all three give an empty text.
TEST(WebAPICompositeTextTest, SaveFormTexts) {
    EXPECT_EQ(StageObjeController::CupTblMpoStr({}), "");
    EXPECT_EQ(StageObjeController::CupTblMpoStr({{1, 12}, {2, 3}}), "1_12,2_3");
    EXPECT_EQ(StageObjeController::ThrowPositionTblMpoStr({}), "");
    EXPECT_EQ(StageObjeController::ThrowPositionTblMpoStr({{1, 1.25f}, {2, std::nullopt}}), "1_1.25,2_0,");
    // The float nearest to a third is about 0.33333334; the text keeps seven significant digits,
    // 0.3333333, so it reads back as a slightly smaller float.
    EXPECT_EQ(StageObjeController::ThrowPositionTblMpoStr({{3, 1.0f / 3.0f}}), "3_0.3333333,");
    EXPECT_EQ(HistoryController::ClearValue({1, 1, 0, 0, 0, 0}), "1,1,0,0,0,0");
    EXPECT_EQ(HistoryController::ClearValue({}), "");
}

} // namespace
