// The dictionary builder: record checks, token runs, shared feature records,
// and the encoders whose output the analyzer decodes back.
#include <gtest/gtest.h>

#include "nlp/package/dir_package.h"
#include "src/frontend/smecab/smecab_dic_builder.h"
#include "src/frontend/smecab/smecab_feature_decoder.h"
#include "tests/nlp/support/smecab_fixture.h"

namespace {

using FE_SMecab::SMecabDicBuilder;

// Joins the parts into one comma-separated dictionary record of 13 fields: the id twice, a cost of
// 3000, four fields from `pos`, then ctype, cform, written form, reading, pronunciation and
// accent. Nothing is quoted, so a comma inside an argument opens a new field. `pos` relies on this
// and has to bring its three commas itself, as kNoun does.
std::string Record(const std::string& id, const std::string& pos, const std::string& written,
                   const std::string& read, const std::string& pron, const std::string& accent,
                   const std::string& ctype = "*", const std::string& cform = "*") {
    return id + "," + id + ",3000," + pos + "," + ctype + "," + cform + "," + written + "," + read + "," +
           pron + "," + accent;
}

const std::string kNoun = "名詞,一般,*,*";

// Builds, writes and reopens the set.
FE_SMecab::SMecabDicFile Reopen(SMecabDicBuilder& b, const std::string& test) {
    // Each test passes its own directory name so that sets do not overwrite one another. The
    // checks are EXPECT because the fatal ASSERT forms cannot be used in a function that returns a
    // value. Open gives 0 on success and reports 1 for a set made by this builder.
    const std::string dir = nlp_test::TestDir("smecab_builder/" + test);
    EXPECT_TRUE(b.Build());
    EXPECT_TRUE(b.Write(dir + "/set", "a comment"));
    Kro::DirPackage package(dir);
    FE_SMecab::SMecabDicFile set;
    std::uint8_t user = 0;
    EXPECT_EQ(set.Open(&package, "set", &user), 0);
    EXPECT_EQ(user, 1);
    return set;
}

// Returns the index of the key's first token. The search yields each stored key that is a prefix
// of `key`, so only a match of the full length counts: looking up アイ may also find ア. The loop is
// capped at the 16 slots of the buffer in case the search reports more matches than that.
// 0xFFFFFFFF stands for a key that is not in the set.
std::uint32_t FirstToken(const FE_SMecab::SMecabDicFile& set, const std::string& key) {
    FE_SMecab::PrefixMatch m[16];
    const std::size_t n = set.CommonPrefixSearch(key.data(), key.size(), m, 16);
    for (std::size_t i = 0; i < n && i < 16; ++i)
        if (m[i].length == key.size()) return m[i].value;
    return 0xFFFFFFFFu;
}

TEST(SMecabDicBuilder, RecordChecksKeepOrDropAndMarkFatal) {
    struct Case {
        const char* what;
        std::string record;
        bool kept;
        bool fatal;
    };
    // The cases fall into three outcomes: the record is kept, it is dropped quietly, or it is
    // dropped and marks the build as fatal. Alternatives stand in braces, separated by slashes,
    // and reading, pronunciation and accent need matching counts; {ゴ/コ} with a single
    // pronunciation or a single accent is dropped without being fatal. An unknown ctype or a bad
    // reading character does not cost the record its place.
    const Case cases[] = {
        {"plain", Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1"), true, false},
        {"unknown ctype kept", Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1", "謎活用"),
         true, false},
        {"unknown cform fatal",
         Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1", "*", "謎形"), false, true},
        {"empty cform fatal", Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1", "*", ""),
         false, true},
        {"cform missing from the form table fatal",
         Record("10", "動詞,自立,*,*", "行く", "イク", "イク", "accent=0-2:accent_con=C1",
                "五段・カ行促音便ユク", "基本形-促音便"),
         false, true},
        {"unknown pos fatal", Record("10", "名詞,謎,*,*", "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1"),
         false, true},
        {"yomi and pron counts differ",
         Record("10", kNoun, "語", "{ゴ/コ}", "ゴ", "{accent=1-1:accent_con=C1/accent=0-1:accent_con=C1}"),
         false, false},
        {"fewer accents than readings",
         Record("10", kNoun, "語", "{ゴ/コ}", "{ゴ/コ}", "accent=1-1:accent_con=C1"), false, false},
        {"bad yomi character kept", Record("10", kNoun, "語", "ゴx", "ゴ", "accent=1-1:accent_con=C1"), true,
         false},
        {"accent without key fatal", Record("10", kNoun, "語", "ゴ", "ゴ", "acc=1-1:accent_con=C1"), false,
         true},
        {"accent item without number fatal", Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-:accent_con=C1"),
         false, true},
        {"shift overflow dropped", Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=F1@9"), false,
         false},
        {"too few fields fatal", "10,10,3000,名詞,一般", false, true},
        {"feature of 257 bytes fatal",
         Record("10", kNoun, std::string(255, 'a'), "ゴ", "ゴ", "accent=1-1:accent_con=C1"), false, true},
    };
    for (const Case& c : cases) {
        // Each case gets a new builder, so that neither the token count nor the fatal mark of one
        // case carries over to the next.
        SMecabDicBuilder b;
        b.AddWord("語", c.record);
        EXPECT_EQ(b.tokenCount(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(b.fatal(), c.fatal) << c.what;
    }
}

TEST(SMecabDicBuilder, SameKeyAndIdIsDroppedAndRunsAreMarked) {
    SMecabDicBuilder b;
    b.AddWord("語", Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1"));
    // The reading differs, but key and id match the first record, so the first one stays and the
    // count remains at one.
    b.AddWord("語", Record("10", kNoun, "語", "コ", "コ", "accent=1-1:accent_con=C1"));
    EXPECT_EQ(b.tokenCount(), 1u);
    // Ids 11 to 18 add eight tokens to the one already there, giving 語 a run of nine; 他 then
    // brings the total to ten.
    for (int id = 11; id < 19; ++id)
        b.AddWord("語", Record(std::to_string(id), kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1"));
    b.AddWord("他", Record("5", kNoun, "他", "タ", "タ", "accent=1-1:accent_con=C1"));
    ASSERT_EQ(b.tokenCount(), 10u);
    auto set = Reopen(b, "runs");
    const auto& tokens = set.tokens();
    ASSERT_EQ(tokens.size(), 10u);
    // Keys in byte order: 他 (E4 BB 96) before 語 (E8 AA 9E).
    ASSERT_EQ(FirstToken(set, "他"), 0u);
    ASSERT_EQ(FirstToken(set, "語"), 1u);
    // The top three bits of the first word hold the run mark and the low 13 bits the id, so a mark
    // can say at most seven. In a run of nine, the first two tokens have nine and eight tokens
    // ahead of them, counting themselves, and carry 0; the third has seven left and carries 7.
    // TokenRunLength has to put this together as 2 + 7 = 9.
    EXPECT_EQ(tokens[1].word0 >> 13, 0);
    EXPECT_EQ(tokens[2].word0 >> 13, 0);
    EXPECT_EQ(tokens[3].word0 >> 13, 7);
    EXPECT_EQ(FE_SMecab::TokenRunLength(tokens, 1), 9u);
    EXPECT_EQ(FE_SMecab::TokenRunLength(tokens, 0), 1u);
    // Sorted on the whole first word: id 12 carried the run of the adds
    // (seven from the third of nine), so it sorts after 18.
    std::vector<int> ids;
    // posId() gives the id without the run mark, so the order of the tokens can be compared
    // directly. Counting from 1 leaves out 他, which holds index 0.
    for (std::size_t i = 1; i < tokens.size(); ++i) ids.push_back(tokens[i].posId());
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 13, 14, 15, 16, 17, 18, 12}));
    // Identical feature records share one offset.
    EXPECT_EQ(tokens[2].feature, tokens[3].feature);
}

TEST(SMecabDicBuilder, TokensSortOnTheirWholeFirstWord) {
    // The first added (id 5) carries the run of two, so the sort puts id 20
    // first, and the run is marked again on it.
    SMecabDicBuilder b;
    // While sorting, id 5 still carries its mark and counts as 5 + 2 * 8192 = 16389, which is
    // larger than the bare 20.
    b.AddWord("語", Record("5", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1"));
    b.AddWord("語", Record("20", kNoun, "語", "コ", "コ", "accent=1-1:accent_con=C1"));
    auto set = Reopen(b, "sort");
    const auto& tokens = set.tokens();
    ASSERT_EQ(tokens.size(), 2u);
    // After the sort the mark of two belongs to whichever token now comes first, and id 5 has lost
    // it. A mark left on the second token would make a reader that starts there run past the end
    // of the group.
    EXPECT_EQ(tokens[0].word0, 20 | (2 << 13));
    EXPECT_EQ(tokens[1].word0, 5);
    EXPECT_EQ(FE_SMecab::TokenRunLength(tokens, 0), 2u);
}

TEST(SMecabDicBuilder, EmptyConjugationFieldsAreLookedUpLikeNames) {
    // The codes are the errors AddEntry returns, in order. A field beginning with an asterisk
    // raises none, even with more text behind it as in *名. An empty field is looked up as a name
    // and not found, giving 1 for ctype and 3 for cform; when both are empty, the ctype error
    // comes first.
    const struct {
        const char* ctype;
        const char* cform;
        std::vector<std::int32_t> codes;
    } cases[] = {
        {"*", "*", {}}, {"", "*", {1}}, {"*", "", {3}}, {"", "", {1, 3}}, {"*名", "*形", {}},
    };
    for (const auto& c : cases) {
        SMecabDicBuilder b;
        std::vector<FE_SMecab::SMecabToken> tokens;
        std::vector<std::int32_t> codes;
        for (const auto& e :
             b.AddEntry("語", tokens,
                        Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1", c.ctype, c.cform)))
            codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes) << "ctype \"" << c.ctype << "\" cform \"" << c.cform << "\"";
    }
}

TEST(SMecabDicBuilder, ManyKeysAreAllFound) {
    SMecabDicBuilder b;
    std::vector<std::string> keys;
    // The key is ア followed by i written in base 7, lowest digit first, with the kana ア to キ as
    // digits 0 to 6. So 0 gives ア, 7 gives アアイ and 8 gives アイイ. Each kana is three bytes in UTF-8,
    // hence the factor and length of 3 in substr.
    for (int i = 0; i < 600; ++i) {
        std::string key = "ア";
        for (int v = i; v > 0; v /= 7)
            key += std::string("アイウエオカキ").substr(static_cast<std::size_t>(v % 7) * 3, 3);
        keys.push_back(key);
        b.AddWord(key, Record("3", kNoun, key, "ア", "ア", "accent=1-1:accent_con=C1"));
    }
    auto set = Reopen(b, "many");
    // The set stores its tokens in byte order of the keys, the same order std::sort gives for
    // strings. With one token per key, the key at sorted place i must lead to token i.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(FirstToken(set, keys[i]), i) << keys[i];
    // Every key starts with ア, so イ occurs only inside keys and must not be found by itself.
    EXPECT_EQ(FirstToken(set, "イ"), 0xFFFFFFFFu);
}

// Encodes an accent text and decodes the bytes again. Decoding moves p forward, and p has to stop
// exactly at the end: short of it, the decoder left bytes unread, and the record field after the
// accent would be read from the wrong place. The result is in CP932, whatever the encoding of the
// input.
std::string DecodeAccentText(const std::string& accent) {
    std::string bytes;
    EXPECT_TRUE(SMecabDicBuilder::EncodeAccent(accent, bytes).empty()) << accent;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string out;
    FE_SMecab::DecodeAccent(p, p + bytes.size(), out);
    EXPECT_EQ(p, reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size()) << accent;
    return out;
}

TEST(SMecabFeatureDecoder, AccentTextsSurviveEncoding) {
    const std::string noun = "\x96\xBC\x8E\x8C";  // CP932 of the condition name
    struct Case {
        std::string in;
        std::string out;
    };
    // The text does not come back unchanged in every case. Alternatives within one accent are
    // written with | and return with a comma, a condition name such as 名詞 returns in CP932, and
    // the closing ",*" after a condition disappears.
    const Case cases[] = {
        {"accent=1-2:accent_con=F1", "accent=1-2:accent_con=F1"},
        {"accent=s0:accent_con=*", "accent=s0:accent_con=*"},
        {"accent=0-4|s1:accent_con=C1@-1", "accent=0-4,s1:accent_con=C1@-1"},
        {"kaccent=1-0-4|0-0-3:kaccent_con=P2@7", "kaccent=1-0-4,0-0-3:kaccent_con=P2@7"},
        {"accent=*:accent_con=名詞%F1,*", "accent=*:accent_con=" + noun + "%F1"},
        {"accent=1-3:accent_con=F2le3elseC1@2", "accent=1-3:accent_con=F2le3elseC1@2"},
        {"{accent=1-3:accent_con=C1/accent=0-3:accent_con=C2}",
         "{accent=1-3:accent_con=C1/accent=0-3:accent_con=C2}"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeAccentText(c.in), c.out) << c.in;
}

TEST(SMecabFeatureDecoder, DecodesTheDocumentedBytes) {
    // These bytes are written out by hand instead of coming from EncodeAccent. If encoder and
    // decoder shared the same mistake, the round trip above would still succeed, but this
    // comparison would not.
    const unsigned char a[] = {0x80, 0x01, 0x02, 0x22, 0x00};
    const unsigned char* p = a;
    std::string out;
    FE_SMecab::DecodeAccent(p, a + sizeof a, out);
    EXPECT_EQ(out, "accent=1-2:accent_con=F1");
    const unsigned char b[] = {0x04, 0x80};
    p = b;
    out.clear();
    FE_SMecab::DecodeAccent(p, b + sizeof b, out);
    EXPECT_EQ(out, "accent=s0:accent_con=*");
    // Cut records stop at the end of the area.
    const unsigned char cut[] = {0xC1, 0x01};
    // Only the final position is checked here. The decoder must not step beyond the end it is
    // given, whatever text it has produced by then.
    p = cut;
    out.clear();
    FE_SMecab::DecodeAccent(p, cut + sizeof cut, out);
    EXPECT_EQ(p, cut + sizeof cut);
}

TEST(SMecabFeatureDecoder, ARecordLongerThan256BytesDecodesWhole) {
    // The builder refuses such a record (RecordChecksKeepOrDropAndMarkFatal);
    // a set written elsewhere may still hold one. Patch one in: the built
    // record with a reading of 300 kana, appended to the feature area.
    SMecabDicBuilder b;
    b.AddWord("語", Record("10", kNoun, "語", "ゴ", "ゴ", "accent=1-1:accent_con=C1"));
    const std::string dir = nlp_test::TestDir("smecab_builder/long_record");
    ASSERT_TRUE(b.Build());
    ASSERT_TRUE(b.Write(dir + "/set", nullptr));
    std::string fea = nlp_test::ReadFileBytes(dir + "/set.fea");
    std::string tok = nlp_test::ReadFileBytes(dir + "/set.tok");
    // Read returns the offset at which the body begins behind the header, and a value above zero
    // shows that the header was accepted. The offsets used below count from there.
    const std::int64_t feaBody = FE_SMecab::SMecabDicHeader{}.Read(FE_SMecab::DicFileKind::Fea, fea);
    const std::int64_t tokBody = FE_SMecab::SMecabDicHeader{}.Read(FE_SMecab::DicFileKind::Tok, tok);
    ASSERT_GT(feaBody, 0);
    ASSERT_GT(tokBody, 0);
    // Only one word was added, so everything after the header is that single record.
    const std::string record = fea.substr(static_cast<std::size_t>(feaBody));
    // The written form and the reading each end in a zero byte. The search starts at 2 so that a
    // zero among the first two bytes is not taken for the end of the written form.
    const std::size_t writtenEnd = record.find('\0', 2);
    const std::size_t readingEnd = record.find('\0', writtenEnd + 1);
    ASSERT_NE(readingEnd, std::string::npos);
    // The new record keeps everything up to the reading and everything from its closing zero on,
    // and puts 300 one-byte codes for ア in between. All other fields therefore stay equal to the
    // original's.
    const std::string longRecord =
        record.substr(0, writtenEnd + 1) + std::string(300, '\xA2') + record.substr(readingEnd);
    ASSERT_GT(longRecord.size(), 300u);
    // Feature offsets count from the start of the body, so the appended record begins where the
    // original one ends.
    const auto offset = static_cast<std::uint32_t>(record.size());
    fea += longRecord;
    std::string le;
    nlp_test::PutLe32(le, offset);
    // The offset is a four-byte little-endian number that starts nine bytes into the token body.
    // Exactly four bytes are replaced by four, so nothing after them moves.
    tok.replace(static_cast<std::size_t>(tokBody) + 4 + 5, 4, le);  // token 0's feature offset
    nlp_test::WriteFileBytes(dir + "/set.fea", fea);
    nlp_test::WriteFileBytes(dir + "/set.tok", tok);

    Kro::DirPackage package(dir);
    FE_SMecab::SMecabDicFile set;
    std::uint8_t user = 0;
    ASSERT_EQ(set.Open(&package, "set", &user), 0);
    ASSERT_EQ(set.tokens().at(0).feature, offset);
    std::string kana;
    for (int i = 0; i < 300; ++i) kana += "\x83\x41";  // ア in CP932
    std::string read, pron;
    ASSERT_TRUE(FE_SMecab::DecodeReadings(set, offset, read, pron));
    EXPECT_EQ(read, kana);
    EXPECT_EQ(pron, kana);  // the "same as the reading" mark after it was found
    fe_commlangzu::ZuMorph shortMorph, longMorph;
    // The original record is still present at offset 0, so one set supplies both morphemes. Base
    // form and part of speech must agree between them, while the long one returns all 300 kana.
    ASSERT_TRUE(FE_SMecab::FillMorph(set, 0, 0, 0, shortMorph));
    ASSERT_TRUE(FE_SMecab::FillMorph(set, offset, 0, 0, longMorph));
    EXPECT_EQ(longMorph.GetRead(), kana);
    EXPECT_EQ(longMorph.base, shortMorph.base);
    EXPECT_EQ(longMorph.posId, shortMorph.posId);
    EXPECT_EQ(longMorph.GetPron(), kana);
    // The builder refuses such a record, and says why.
    std::vector<FE_SMecab::SMecabToken> tokens;
    std::string reading;
    for (int i = 0; i < 300; ++i) reading += "ア";
    // The same length is now given to the builder as ordinary text. It must add no token, and the
    // last error in the list names the reason.
    const auto errors =
        b.AddEntry("語", tokens, Record("10", kNoun, "語", reading, reading, "accent=1-1:accent_con=C1"));
    EXPECT_TRUE(tokens.empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, 3);
    EXPECT_EQ(errors.back().message, "fea data is too long.");
}

TEST(SMecabFeatureDecoder, ReadingsDecodeToCp932WithAsterisksForEmptyAlternatives) {
    struct Case {
        std::string codes;
        std::string cp932;
    };
    // An empty reading or alternative decodes to a full-width asterisk, 81 96 in CP932, so "/"
    // gives two of them and a trailing slash gives one more. Digits come back full-width, while
    // the letters in 09AZaz produce nothing.
    const Case cases[] = {
        {"", "\x81\x96"},
        {"/", "\x81\x96/\x81\x96"},
        {"\xA1\xDF\xE0\xF6\xFC", "\x83\x40\x83\x7E\x83\x80\x83\x96\x81\x5B"},
        {"09AZaz", "\x82\x4F\x82\x58"},
        {"\xB1/\xB2/", "\x83\x50/\x83\x51/\x81\x96"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.codes;
        // A stored reading ends in a zero byte, and the end passed to the decoder lies just behind
        // it.
        bytes.push_back('\0');
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        std::string out;
        FE_SMecab::DecodeReading(p, p + bytes.size(), out);
        EXPECT_EQ(out, c.cp932);
    }
    std::string encoded;
    // The braces are not stored; the slash alone separates the alternatives. ー and the full-width
    // １ take one byte each, like the other kana.
    EXPECT_TRUE(SMecabDicBuilder::EncodeKana("{トウ/ー１}", encoded).empty());
    EXPECT_EQ(encoded, "\xC8\xA6/\xFC\x31");
    // The string still holds the first result, so it is emptied before its content is compared
    // again.
    encoded.clear();
    EXPECT_EQ(SMecabDicBuilder::EncodeKana("アＡ＊", encoded).size(),
              1u);  // the letter is bad, the asterisk silent
    EXPECT_EQ(encoded, "\xA2");
}

TEST(SMecabFeatureDecoder, RulingOutAnAlternativeDropsTheBraces) {
    std::string read = "a/b", pron = "c/d", accent = "{accent=1-1:accent_con=C1/accent=0-1:accent_con=C2}";
    // Each bit of the mask rules out the alternative at that index, so 0x2 removes the second: b,
    // d and the C2 accent. Only one accent is left, and its braces go as well, giving the plain
    // form of a word that never had alternatives.
    FE_SMecab::RemoveAlternatives(0x2, read, pron, accent);
    EXPECT_EQ(read, "a");
    EXPECT_EQ(pron, "c");
    EXPECT_EQ(accent, "accent=1-1:accent_con=C1");
}

}  // namespace
