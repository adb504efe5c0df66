// Steam's answered requests over the fake client library: leaderboard
// searches, queued uploads and downloads with their maps and the "entries"
// text, persona names, cloud files and shares, workshop queries, items,
// downloads and the older publish.
#include <algorithm>
#include <cstring>

#include "Steam_Support.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Array_Ref.h"
#include "runtime/IBuffer.h"
#include "runtime/Mutex.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Builtins.h"
#include "library/file/File_Names.h"
#include "support/Values.h"

using namespace steamtest;
using testvalue::Real;
using testvalue::Str;

namespace {

RValue Int64(int64_t v) { return testvalue::I64(v); }

// A one-row script array holding the items (taken over).
RValue MakeArray(std::vector<RValue> items)
{
    RValue array;
    RValue_InitReal(&array, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        RValue* slot = RValue_ArraySlotForWrite(&array, (int32_t)i);
        RValue_Free(slot);
        *slot = items[i];
    }
    return array;
}

// A map's keys, whatever order its table keeps them in.
void ExpectKeys(const Delivered& d, std::vector<std::string> keys)
{
    std::vector<std::string> got = d.keys;
    std::sort(got.begin(), got.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(got, keys);
}

RValue CallWith(const char* name, std::vector<RValue> args)
{
    RValue r = builtincall::CallValues(name, args);
    for (RValue& a : args) RValue_Free(&a);
    return r;
}

struct SteamRequestTest : SteamTest {
    void SetUp() override
    {
        SteamTest::SetUp();
        InstallLibrary();
        Start(250);
        ASSERT_TRUE(Steam_IsInitialised());
        fake.ClearLog();
    }
    // Lines of the fake's log holding `part`, in order.
    std::vector<std::string> LogLines(const std::string& part)
    {
        std::vector<std::string> lines;
        std::string log = FakeLog();
        for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
            if (log.compare(at, part.size(), part) == 0) lines.push_back(log.substr(at, end - at));
        return lines;
    }
    const Delivered* Find(const std::string& eventType, size_t from = 0)
    {
        for (size_t i = from; i < DeliveredMaps().size(); ++i)
            if (DeliveredMaps()[i].values.count("event_type") && DeliveredMaps()[i].values.at("event_type") == eventType)
                return &DeliveredMaps()[i];
        return nullptr;
    }
};

TEST_F(SteamRequestTest, TwoUploadsBeforeTheBoardIsFoundShareOneSearchAndGoNewestFirst)
{
    fake.AddLeaderboard("hi");
    EXPECT_EQ(Number("steam_upload_score", {Str("hi"), Real(10)}), 1);
    EXPECT_EQ(Number("steam_upload_score_ext", {Str("hi"), Real(20), Real(1)}), 2);
    EXPECT_EQ(LogLines("FindLeaderboard").size(), 1u);
    Step();  // the search answers: both queued uploads go
    EXPECT_EQ(LogLines("UploadLeaderboardScore"),
              (std::vector<std::string>{"UploadLeaderboardScore(hi,2,20,[])", "UploadLeaderboardScore(hi,1,10,[])"}));
    EXPECT_NE(DebugText().find("found leaderboard: hi\n"), std::string::npos);
    EXPECT_NE(DebugText().find("Sending queued LB post: hi, 20 \n"), std::string::npos);
    Step();
    ASSERT_EQ(DeliveredMaps().size(), 2u);
    const Delivered& first = DeliveredMaps()[0];
    ExpectKeys(first, {"event_type", "lb_name", "success", "updated", "post_id", "score"});
    EXPECT_EQ(first.values.at("post_id"), "2");
    EXPECT_EQ(first.values.at("success"), "1");
    EXPECT_EQ(first.values.at("updated"), "1");
    EXPECT_EQ(DeliveredMaps()[1].values.at("post_id"), "1");
    // Found now: the next upload goes at once.
    EXPECT_EQ(Number("steam_upload_score", {Str("hi"), Real(5)}), 3);
    EXPECT_EQ(LogLines("UploadLeaderboardScore").size(), 3u);
}

TEST_F(SteamRequestTest, BufferDetailsArePaddedToWholeIntegersAndCutAt256Bytes)
{
    fake.AddLeaderboard("b");
    Number("steam_upload_score", {Str("b"), Real(1)});
    Step();
    fake.ClearLog();
    const int32_t small = Buffer_Create(64, eBuffer_Fixed, 1);
    const int32_t large = Buffer_Create(512, eBuffer_Fixed, 1);
    IBuffer* s = Buffer_Get(small);
    for (int i = 0; i < 10; ++i) s->m_pData[i] = (uint8_t)(i + 1);
    s->m_Position = 10;
    IBuffer* l = Buffer_Get(large);
    std::memset(l->m_pData, 0, 512);
    l->m_Position = 300;
    const int32_t empty = Buffer_Create(16, eBuffer_Fixed, 1);
    Number("steam_upload_score_buffer", {Str("b"), Real(2), Real(small)});
    Number("steam_upload_score_buffer_ext", {Str("b"), Real(3), Real(large), Real(1)});
    Number("steam_upload_score_buffer", {Str("b"), Real(4), Real(empty)});
    Number("steam_upload_score_buffer", {Str("b"), Real(5), Real(999)});
    const auto uploads = LogLines("UploadLeaderboardScore");
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[0], "UploadLeaderboardScore(b,1,2,[67305985,134678021,2569])");
    EXPECT_EQ(std::count(uploads[1].begin(), uploads[1].end(), ',') - 3, 63);  // 64 integers
    EXPECT_EQ(uploads[2], "UploadLeaderboardScore(b,1,4,[])");
    EXPECT_EQ(uploads[3], "UploadLeaderboardScore(b,1,5,[])");
    EXPECT_NE(DebugText().find(
                  "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"),
              std::string::npos);
    EXPECT_NE(DebugText().find("buffer index 999 does not exist - no data will be uploaded\n"), std::string::npos);
}

TEST_F(SteamRequestTest, NotLoggedOnRefusesLeaderboardCalls)
{
    fake.SetLoggedOn(false);
    EXPECT_EQ(Number("steam_upload_score", {Str("x"), Real(1)}), -1);
    EXPECT_EQ(Number("steam_download_scores", {Str("x"), Real(1), Real(10)}), -1);
    EXPECT_EQ(Number("steam_create_leaderboard", {Str("x"), Real(1), Real(1)}), 0);
    EXPECT_NE(DebugText().find("Upload score failed: must be logged on\n"), std::string::npos);
    EXPECT_NE(DebugText().find("Download scores failed: must be logged on\n"), std::string::npos);
    EXPECT_EQ(FakeLog(), "");
}

TEST_F(SteamRequestTest, CreateStartsASecondFindOrCreateSearchAndNothingOnceFound)
{
    fake.AddLeaderboard("new");
    Number("steam_upload_score", {Str("new"), Real(1)});
    EXPECT_EQ(Number("steam_create_leaderboard", {Str("new"), Real(1), Real(2)}), 1);
    EXPECT_EQ(Number("steam_create_leaderboard", {Str("new"), Real(1), Real(2)}), 1);
    EXPECT_EQ(LogLines("FindLeaderboard(new)").size(), 1u);
    EXPECT_EQ(LogLines("FindOrCreateLeaderboard(new,1,2)").size(), 1u);
    Step();
    Step();
    EXPECT_EQ(Number("steam_create_leaderboard", {Str("new"), Real(1), Real(2)}), 1);
    EXPECT_EQ(LogLines("FindOrCreateLeaderboard").size(), 1u);
    EXPECT_EQ(LogLines("UploadLeaderboardScore(new,1,1,[])").size(), 1u);
}

TEST_F(SteamRequestTest, ASearchFailingWithIoIsRepeatedAndAMissingBoardDropsItsRequests)
{
    fake.AddLeaderboard("io");
    fake.FailNextCalls(1);
    const double download = Number("steam_download_scores", {Str("io"), Real(1), Real(5)});
    Step();
    EXPECT_NE(DebugText().find("IO Error finding leaderboard \"io\" - retrying\n"), std::string::npos);
    EXPECT_EQ(LogLines("FindLeaderboard(io)").size(), 2u);
    Step();
    EXPECT_EQ(LogLines("DownloadLeaderboardEntries(io,0,1,5)").size(), 1u);
    EXPECT_NE(DebugText().find("Sending queued LB get: io, " + std::to_string((int)download) + ", 0, 1, 5 \n"),
              std::string::npos);

    const double missing = Number("steam_download_scores_around_user", {Str("none"), Real(-2), Real(2)});
    Number("steam_upload_score", {Str("none"), Real(3)});
    Step();
    Async_Process();
    EXPECT_NE(DebugText().find("Failed to find leaderboard \"none\"\n"), std::string::npos);
    const Delivered* dropped = nullptr;
    for (const Delivered& d : DeliveredMaps())
        if (d.values.at("id") == std::to_string((int)missing)) dropped = &d;
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->values.at("status"), "-1");
    EXPECT_EQ(dropped->values.at("lb_name"), "0");
    EXPECT_EQ(dropped->values.at("entries"), "0");
    EXPECT_EQ(LogLines("UploadLeaderboardScore(none").size(), 0u);
    // The name is forgotten: a later call searches again.
    Number("steam_upload_score", {Str("none"), Real(3)});
    EXPECT_EQ(LogLines("FindLeaderboard(none)").size(), 2u);
}

TEST_F(SteamRequestTest, DownloadedRowsBecomeTheEntriesText)
{
    fake.AddLeaderboard("rows");
    fake.AddLeaderboard("empty");
    fake.SetFriendName(1, "Al \"the\" \\pal");
    fake.SetFriendName(2, "Bo");
    const int32_t data[] = {1, 0x01020304};
    fake.AddLeaderboardRow("rows", 1, 900, 1, data, 2);
    fake.AddLeaderboardRow("rows", 2, 800, 2, nullptr, 0);
    const double id = Number("steam_download_scores", {Str("rows"), Real(1), Real(10)});
    const double idEmpty = Number("steam_download_friends_scores", {Str("empty")});
    EXPECT_NE(id, idEmpty);
    for (int i = 0; i < 3; ++i) Step();
    const Delivered* rows = nullptr;
    const Delivered* empty = nullptr;
    for (const Delivered& d : DeliveredMaps()) {
        if (d.values.at("id") == std::to_string((int)id)) rows = &d;
        if (d.values.at("id") == std::to_string((int)idEmpty)) empty = &d;
    }
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(empty, nullptr);
    ExpectKeys(*rows, {"event_type", "id", "status", "lb_name", "num_entries", "entries"});
    EXPECT_EQ(rows->values.at("status"), "0");
    EXPECT_EQ(rows->values.at("lb_name"), "rows");
    EXPECT_EQ(rows->values.at("num_entries"), "2");
    EXPECT_EQ(rows->values.at("entries"),
              "{\n\"entries\": [\n"
              "{ \"name\":\"Al \\\"the\\\" \\\\pal\" , \"score\":900 , \"rank\":1, \"data\":\"AQAAAAQDAgE=\" },\n"
              "{ \"name\":\"Bo\" , \"score\":800 , \"rank\":2 }\n]}");
    EXPECT_EQ(empty->values.at("entries"), "{\n\"entries\": [\n]}");
    EXPECT_EQ(empty->values.at("num_entries"), "0");
    EXPECT_NE(DebugText().find("got scores for lb:rows 2 entries\n"), std::string::npos);
}

TEST_F(SteamRequestTest, ADownloadAnsweredWithAnIoFailureDeliversStatusMinusOne)
{
    fake.AddLeaderboard("f");
    Number("steam_upload_score", {Str("f"), Real(1)});
    Step();
    fake.FailNextCalls(1);
    const double id = Number("steam_download_scores", {Str("f"), Real(1), Real(3)});
    Step();
    Step();
    const Delivered* d = Find("leaderboard_download");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->values.at("id"), std::to_string((int)id));
    EXPECT_EQ(d->values.at("status"), "-1");
    EXPECT_EQ(d->values.at("num_entries"), "0");
    EXPECT_NE(DebugText().find("Download leaderboard scores: IO Failure\n"), std::string::npos);
}

TEST_F(SteamRequestTest, MoreThanAHundredRowsAreCutToAHundred)
{
    fake.AddLeaderboard("big");
    for (int i = 0; i < 130; ++i) fake.AddLeaderboardRow("big", 5, i, i + 1, nullptr, 0);
    Number("steam_download_scores", {Str("big"), Real(1), Real(200)});
    for (int i = 0; i < 3; ++i) Step();
    const Delivered* d = Find("leaderboard_download");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->values.at("num_entries"), "100");
}

TEST_F(SteamRequestTest, PersonaNamesTakeRequestIdsWhetherOrNotAnEventFollows)
{
    fake.SetFriendName(42, "Zed");
    fake.SetNameFetching(true);
    const double fetching = Number("steam_get_user_persona_name", {Int64(42)});
    fake.SetNameFetching(false);
    const double atHand = Number("steam_get_user_persona_name", {Int64(42)});
    EXPECT_EQ(atHand, fetching + 1);
    Async_Process();
    ASSERT_EQ(DeliveredMaps().size(), 1u);
    const Delivered& d = DeliveredMaps()[0];
    ExpectKeys(d, {"id", "event_type", "persona_name", "steamid"});
    EXPECT_EQ(d.values.at("id"), std::to_string((int)atHand));
    EXPECT_EQ(d.values.at("persona_name"), "Zed");
    EXPECT_EQ(d.values.at("steamid"), "42i");
    EXPECT_EQ(Text("steam_get_persona_name"), "Tester");
    EXPECT_EQ(Number("steam_get_user_account_id"), (double)(uint32_t)76561197960287930ull);
    EXPECT_EQ(Number("steam_get_app_id"), 250);
}

TEST_F(SteamRequestTest, CloudFilesWriteReadShareAndQuota)
{
    EXPECT_EQ(Number("steam_file_write", {Str("save.txt"), Str("hello"), Real(99)}), 1);
    EXPECT_STREQ(fake.File("save.txt"), "hello");  // never more than the text's bytes
    EXPECT_EQ(LogLines("FileForget(save.txt)").size(), 1u);
    EXPECT_EQ(LogLines("SetSyncPlatforms(save.txt,ffffffff)").size(), 1u);
    EXPECT_EQ(Text("steam_file_read", {Str("save.txt")}), "hello");
    EXPECT_EQ(Number("steam_file_size", {Str("save.txt")}), 5);
    fake.PutFile("zero", "", 0);
    EXPECT_EQ(Text("steam_file_read", {Str("zero")}), "");
    EXPECT_EQ(Text("steam_file_read", {Str("absent")}), "");
    EXPECT_NE(DebugText().find("File read failed: file does not exist\n"), std::string::npos);
    tree->Put(tree->save + "local.txt", "from disk");
    EXPECT_EQ(Number("steam_file_write_file", {Str("cloud.txt"), Str("local.txt")}), 1);
    EXPECT_STREQ(fake.File("cloud.txt"), "from disk");
    EXPECT_EQ(Number("steam_file_write_file", {Str("c"), Str("nowhere.txt")}), 0);
    EXPECT_NE(DebugText().find("Failed to find local file nowhere.txt\n"), std::string::npos);
    EXPECT_EQ(Number("steam_file_share", {Str("absent")}), 0);
    EXPECT_NE(DebugText().find("File share failed: \"absent\" does not exist, must write first\n"), std::string::npos);
    EXPECT_EQ(Number("steam_file_share", {Str("save.txt")}), 1);
    Step();
    EXPECT_NE(DebugText().find("Uploading save.txt to cloud...\n"), std::string::npos);
    EXPECT_NE(DebugText().find("File share success\n"), std::string::npos);
    EXPECT_TRUE(DeliveredMaps().empty());
    EXPECT_EQ(Number("steam_get_quota_total"), 1000000);
    EXPECT_EQ(Number("steam_get_quota_free"), 999000);
    tree->Put(tree->game + "shot.png", "png");
    EXPECT_EQ(Number("steam_send_screenshot", {Str("shot.png"), Real(4), Real(3)}), 77);
    EXPECT_EQ(Number("steam_send_screenshot", {Str("none.png"), Real(4), Real(3)}), -1);
    EXPECT_NE(DebugText().find("steam_send_screenshot: failed to find file none.png\n"), std::string::npos);
}

TEST_F(SteamRequestTest, QueriesListTheirItemsAndAreReleased)
{
    const double none = Number("steam_ugc_send_query", {Int64(5)});
    Step();
    Step();
    const Delivered* empty = Find("ugc_query");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->values.at("id"), std::to_string((int)none));
    EXPECT_EQ(empty->values.count("results_list"), 0u);
    fake.AddItem(31, "One", "", 0);
    fake.AddItem(32, "Two", "", 0);
    RValue q = CallWith("steam_ugc_create_query_all", {Real(0), Real(1), Real(1)});
    ASSERT_EQ(q.Kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(LogLines("CreateQueryAllUGCRequest(0,1,0,250,1)").size(), 1u);
    EXPECT_EQ(Number("steam_ugc_query_add_required_tag", {Int64(q.v64), Str("level")}), 1);
    EXPECT_EQ(Number("steam_ugc_query_set_return_total_only", {Int64(q.v64), Real(0)}), 0);
    Number("steam_ugc_send_query", {Int64(q.v64)});
    const size_t before = DeliveredMaps().size();
    Step();
    Step();
    const Delivered* d = Find("ugc_query", before);
    ASSERT_NE(d, nullptr);
    ExpectKeys(*d, {"id", "event_type", "result", "num_results", "total_matching",
                                                 "ugc_query_handle", "cached_data", "results_list"});
    EXPECT_EQ(d->values.at("num_results"), "2");
    const int32_t list = std::stoi(d->values.at("results_list"));
    (void)list;  // the list is owned by the map, destroyed after delivery
    EXPECT_EQ(LogLines("ReleaseQueryUGCRequest").size(), 2u);
}

TEST_F(SteamRequestTest, ItemRequestsCarryTheirIds)
{
    const double create = Number("steam_ugc_create_item", {Real(250), Real(0)});
    const double subscribe = Number("steam_ugc_subscribe_item", {Int64(77)});
    fake.ZeroNextCalls(1);
    const double lost = Number("steam_ugc_unsubscribe_item", {Int64(77)});
    EXPECT_EQ(subscribe, create + 1);
    EXPECT_EQ(lost, subscribe + 1);
    Step();
    Step();
    const Delivered* created = Find("ugc_create_item");
    ASSERT_NE(created, nullptr);
    ExpectKeys(*created, {"id", "event_type", "result", "legal_agreement_required",
                                                       "published_file_id"});
    EXPECT_EQ(created->values.at("published_file_id"), "9000i");
    ASSERT_NE(Find("ugc_subscribe_item"), nullptr);
    EXPECT_EQ(Find("ugc_subscribe_item")->values.at("id"), std::to_string((int)subscribe));
    EXPECT_EQ(Find("ugc_unsubscribe_item"), nullptr);  // call handle 0: never answered
    EXPECT_EQ(fake.CallResultCount(), 0);
}

TEST_F(SteamRequestTest, UpdatesTagsContentAndProgress)
{
    RValue u = CallWith("steam_ugc_start_item_update", {Real(250), Int64(31)});
    ASSERT_EQ(u.Kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(Number("steam_ugc_set_item_title", {Int64(u.v64), Str("T")}), 1);
    // Tags: the strings of the first row, other kinds skipped; none at all is 0 with no call.
    RValue tags = MakeArray({Str("a"), Real(3), Str("b")});
    EXPECT_EQ(Number("steam_ugc_set_item_tags", {Int64(u.v64), tags}), 1);
    EXPECT_EQ(LogLines("SetItemTags(a,b)").size(), 1u);
    RValue numbers = MakeArray({Real(1), Real(2)});
    EXPECT_EQ(Number("steam_ugc_set_item_tags", {Int64(u.v64), numbers}), 0);
    EXPECT_EQ(LogLines("SetItemTags").size(), 1u);
    std::filesystem::create_directories(tree->save + "content");
    EXPECT_EQ(Number("steam_ugc_set_item_content", {Int64(u.v64), Str("content")}), 1);
    EXPECT_NE(DebugText().find("SetItemContent result=1\n"), std::string::npos);
    EXPECT_EQ(Number("steam_ugc_set_item_content", {Int64(u.v64), Str("absent")}), 0);
    EXPECT_NE(DebugText().find("ERROR:failed to find content directory absent\n"), std::string::npos);
    EXPECT_EQ(Number("steam_ugc_set_item_preview", {Int64(u.v64), Str("absent.png")}), 0);
    EXPECT_EQ(Number("steam_ugc_get_item_update_progress", {Int64(u.v64), Real(-1)}), 1);
    const int32_t map = DsMap_CreateFromPairsEx(0, nullptr);
    EXPECT_EQ(Number("steam_ugc_get_item_update_progress", {Int64(u.v64), Real(map)}), 1);
    CDS_Map* m = DsMap_Get(map);
    ASSERT_NE(m, nullptr);
    std::map<std::string, std::string> values;
    m->ForEachEntry([&](CDS_MapEntry* e) {
        values[RValue_GetStringText(&e->key)] =
            e->value.Kind() == VALUE_STRING ? RValue_GetStringText(&e->value) : std::to_string((int)e->value.val);
        return true;
    });
    EXPECT_EQ(values.at("status_string"), "UploadingContent");
    EXPECT_EQ(values.at("bytes_processed"), "40");
}

TEST_F(SteamRequestTest, SubscribedItemsInstallAndUpdateInfo)
{
    fake.AddItem(41, "A", (tree->root + "/w/41").c_str(), 4 | 8);
    fake.AddItem(42, "B", "", 0);
    fake.Subscribe(41);
    fake.Subscribe(42);
    EXPECT_EQ(Number("steam_ugc_num_subscribed_items"), 2);
    EXPECT_EQ(Number("steam_ugc_get_subscribed_items", {Real(-1)}), 0);
    int32_t list;
    {
        MutexLock lock(Ds_Mutex());
        list = DsList_CreateIndex();
    }
    EXPECT_EQ(Number("steam_ugc_get_subscribed_items", {Real(list)}), 2);
    const int32_t map = DsMap_CreateFromPairsEx(0, nullptr);
    DsMap_AddReal(map, "stale", 1);
    EXPECT_EQ(Number("steam_ugc_get_item_install_info", {Int64(42), Real(map)}), 0);
    EXPECT_EQ(DsMap_Get(map)->Size(), 0);
    EXPECT_EQ(Number("steam_ugc_get_item_install_info", {Int64(41), Real(map)}), 1);
    EXPECT_EQ(DsMap_Get(map)->Size(), 3);
    EXPECT_EQ(Number("steam_ugc_get_item_update_info", {Int64(41), Real(map)}), 1);
    EXPECT_EQ(DsMap_Get(map)->Size(), 7);
}

TEST_F(SteamRequestTest, DownloadsLandInTheSaveAreaAndRefuseClimbingNames)
{
    const double id = Number("steam_ugc_download", {Int64(8), Str("maps/level.dat")});
    EXPECT_EQ(LogLines("UGCDownloadToLocation(8," + std::string(GetSavePrePend()) + "maps/level.dat,0)").size(), 1u);
    for (const char* name : {"../escape.dat", "/etc/passwd", "a/../../b"})
        EXPECT_EQ(Number("steam_ugc_download", {Int64(8), Str(name)}), -1) << name;
    EXPECT_EQ(LogLines("UGCDownloadToLocation").size(), 1u);
    Step();
    Step();
    const Delivered* d = Find("ugc_download");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->values.at("id"), std::to_string((int)id));
    EXPECT_EQ(d->values.at("dest_filename"), "maps/level.dat");
    EXPECT_EQ(d->values.at("original_filename"), "shared_8.dat");
    EXPECT_EQ(d->values.at("ugc_handle"), "8i");
}

TEST_F(SteamRequestTest, APublishSharesItsFilesThenPublishesOnce)
{
    fake.PutFile("level.txt", "x", 1);
    EXPECT_EQ(Number("steam_publish_workshop_file", {Str("absent"), Str(""), Str("T"), Str("D")}), 0);
    EXPECT_NE(DebugText().find("Write file \"absent\" to remote storage first\n"), std::string::npos);
    EXPECT_EQ(Number("steam_publish_workshop_file", {Str("level.txt"), Str(""), Str("T"), Str("D")}), 1);
    EXPECT_EQ(Number("steam_publish_workshop_file", {Str("level.txt"), Str(""), Str("T"), Str("D")}), 0);
    EXPECT_NE(DebugText().find("Workshop publish already in progress...\n"), std::string::npos);
    EXPECT_EQ(LogLines("FileShare").size(), 1u);  // no preview: one share
    Step();
    EXPECT_EQ(LogLines("PublishWorkshopFile(level.txt,,250,T,D,0,0,0)").size(), 1u);
    Step();
    EXPECT_NE(DebugText().find("workshop publish success\n"), std::string::npos);
    fake.FailNextCalls(1);
    EXPECT_EQ(Number("steam_publish_workshop_file", {Str("level.txt"), Str(""), Str("T"), Str("D")}), 1);
    Step();
    EXPECT_NE(DebugText().find("File share failed: IO Failure\n"), std::string::npos);
    EXPECT_EQ(LogLines("PublishWorkshopFile").size(), 1u);  // a failed share publishes nothing
    EXPECT_EQ(Number("steam_publish_workshop_file", {Str("level.txt"), Str(""), Str("T"), Str("D")}), 1);
}

}  // namespace
