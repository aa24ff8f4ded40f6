#include "scenario/liststore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using pf::ListStore;

namespace {

std::vector<std::string> Contents(const ListStore& s) {
    std::vector<std::string> v;
    for (int i = 0; i < s.size(); ++i) v.emplace_back(s.at(i));
    return v;
}

// Every entry walked run by run, each run's indexes going on from the last.
std::vector<std::string> InParts(const ListStore& s, int parts) {
    std::vector<std::string> v;
    for (int p = 0; p < parts; ++p)
        s.each_part(p, parts, [&](int i, std::string_view text, std::uint64_t) {
            EXPECT_EQ(i, static_cast<int>(v.size()));
            v.emplace_back(text);
        });
    return v;
}

// The naive sorted insert the store must agree with: after every entry
// that does not sort after the new one.
int NaiveSorted(std::vector<std::string>& v, const std::string& s) {
    auto it = std::upper_bound(v.begin(), v.end(), s, [](const std::string& a, const std::string& b) {
        return pf::compare_nocase(a, b) < 0;
    });
    int at = static_cast<int>(it - v.begin());
    v.insert(it, s);
    return at;
}

} // namespace

TEST(CompareNocase, AsciiCaseOnlyThenBytes) {
    EXPECT_EQ(pf::compare_nocase("abc", "ABC"), 0);
    EXPECT_LT(pf::compare_nocase("1.10", "1.2"), 0);
    EXPECT_LT(pf::compare_nocase(" 5,10", "12, 3"), 0); // blank sorts before digits
    EXPECT_LT(pf::compare_nocase("ab", "abc"), 0);
    EXPECT_LT(pf::compare_nocase("Z", "\xe9"), 0);       // 8-bit bytes by value, no folding
    EXPECT_NE(pf::compare_nocase("\xc9", "\xe9"), 0);
    EXPECT_LT(pf::compare_nocase("_", "a"), 0);          // '_' (95) before 'a' folded from 'A'
}

// Byte by byte, the order compare_nocase must give: 'A' to 'Z' fold to
// 'a' to 'z'; every other byte, 8-bit ones included, compares by value.
int ByteByByte(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Random pairs over the bytes at the edges of the letters (and 8-bit bytes
// whose low seven bits are letters), of lengths around whole words of eight.
TEST(CompareNocase, AgreesWithByteByByteOnEveryEdgeByte) {
    const char edge[] = {'@', 'A', 'Z', '[', '`', 'a', 'z', '{', '\0', ' ', '.', '1',
                         '\x7f', '\x80', '\xc1', '\xda', '\xe1', '\xfa', '\xff'};
    std::mt19937 rng(3);
    auto text = [&](std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t.push_back(edge[rng() % std::size(edge)]);
        return t;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string a = text(rng() % 34);
        // Often b shares a's start, so the first difference falls anywhere.
        std::string b = rng() % 4 ? a.substr(0, rng() % (a.size() + 1)) + text(rng() % 20) : text(rng() % 34);
        if (rng() % 3 == 0)
            for (char& c : b) c = rng() % 2 && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        const int want = ByteByByte(a, b);
        ASSERT_EQ(pf::compare_nocase(a, b), want) << testing::PrintToString(a) << " " << testing::PrintToString(b);
        ASSERT_EQ(pf::compare_nocase(b, a), -want);
    }
}

TEST(ListStore, SortedInsertPlacesAfterEqualEntries) {
    ListStore s;
    EXPECT_EQ(s.insert_sorted("b"), 0);
    EXPECT_EQ(s.insert_sorted("a"), 0);
    EXPECT_EQ(s.insert_sorted("B"), 2); // equal to "b" ignoring case: goes after it
    EXPECT_EQ(s.insert_sorted("c"), 3);
    EXPECT_EQ(Contents(s), (std::vector<std::string>{"a", "b", "B", "c"}));
}

// Sorted appends and deletes (a sorted list stays sorted), or positional
// inserts and deletes: both checked step by step against a plain vector.
void RandomRun(bool positional) {
    std::mt19937 rng(positional ? 11 : 7);
    ListStore s;
    std::vector<std::string> v;
    for (int step = 0; step < 20000; ++step) {
        std::string text = std::to_string(rng() % 500) + (rng() % 2 ? "x" : "X");
        if (rng() % 3 != 0) {
            if (positional) {
                int at = static_cast<int>(rng() % (v.size() + 1));
                ASSERT_EQ(s.insert(at, text), at);
                v.insert(v.begin() + at, text);
            } else {
                ASSERT_EQ(s.insert_sorted(text), NaiveSorted(v, text));
            }
        } else if (!v.empty()) {
            int at = static_cast<int>(rng() % v.size());
            s.erase(at);
            v.erase(v.begin() + at);
        }
        ASSERT_EQ(s.size(), static_cast<int>(v.size()));
        if (step % 997 == 0) {
            ASSERT_EQ(Contents(s), v);
        }
    }
    ASSERT_EQ(Contents(s), v);
    for (int parts : {1, 2, 3, 1000}) EXPECT_EQ(InParts(s, parts), v) << parts << " parts";
    s.clear();
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.insert_sorted("again"), 0);
}

TEST(ListStore, RandomOperationsAgreeWithNaiveModel) {
    RandomRun(false);
    RandomRun(true);
}

// Sorted inserts of texts that differ only far in (ids like 1.1.1.1.x and
// deeper, longer than any prefix the store keeps of them), arriving in
// order, in reverse, in random order and as equal texts of other case,
// each checked against the naive sorted insert.
TEST(ListStore, SortedInsertsOfLongSharedPrefixesAgreeWithNaiveModel) {
    std::mt19937 rng(9);
    auto deep = [&](int i) {
        std::string id = "1.1.1.1.1.1.1.1." + std::to_string(i % 37) + "." + std::to_string(i % 5);
        return id + std::string(rng() % 3, ' ') + (rng() % 2 ? "Unit" : "unit");
    };
    struct Order {
        const char* name;
        std::vector<std::string> texts;
    };
    std::vector<std::string> base;
    for (int i = 0; i < 3000; ++i) base.push_back(deep(i));
    std::vector<std::string> ascending = base;
    std::stable_sort(ascending.begin(), ascending.end(),
                     [](const std::string& a, const std::string& b) { return pf::compare_nocase(a, b) < 0; });
    std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
    std::vector<std::string> equal;
    for (int i = 0; i < 600; ++i) equal.push_back(i % 2 ? "1.1.1.1.1.1.1.1.2 X" : "1.1.1.1.1.1.1.1.2 x");
    std::vector<std::string> runs = ascending; // in order, then back to the start, and again
    runs.insert(runs.end(), ascending.begin(), ascending.begin() + 500);
    runs.insert(runs.end(), base.begin(), base.begin() + 500);
    for (const Order& o : {Order{"random", base}, Order{"ascending", ascending}, Order{"descending", descending},
                           Order{"equal", equal}, Order{"runs", runs}}) {
        SCOPED_TRACE(o.name);
        ListStore s;
        std::vector<std::string> v;
        for (std::size_t k = 0; k < o.texts.size(); ++k) {
            ASSERT_EQ(s.insert_sorted(o.texts[k], k), NaiveSorted(v, o.texts[k])) << k;
            if (k % 7 == 3) { // an erase now and then leaves blocks of every size
                const int at = static_cast<int>(rng() % v.size());
                s.erase(at);
                v.erase(v.begin() + at);
            }
        }
        ASSERT_EQ(Contents(s), v);
    }
}

TEST(ListStore, KeepsEmptyAndLongTextsWhole) {
    ListStore s;
    std::string big(100000, 'q');
    s.insert(0, "");
    s.insert(1, big);
    s.insert(1, std::string("a\0b", 3));
    EXPECT_EQ(s.at(0), "");
    EXPECT_EQ(s.at(1), std::string("a\0b", 3));
    EXPECT_EQ(s.at(2), big);
}

// Tags move with their entries through sorted inserts, block splits, erases
// and in-place replacements, checked against a plain vector of pairs.
TEST(ListStoreTags, FollowTheirEntries) {
    ListStore s;
    std::vector<std::pair<std::string, std::uint64_t>> ref;
    std::mt19937 rng(7);
    for (std::uint64_t t = 1; t <= 2000; ++t) {
        std::string text = "a" + std::to_string(rng() % 500);
        int at = s.insert_sorted(text, t);
        auto it = std::upper_bound(ref.begin(), ref.end(), text, [](const std::string& a, const auto& b) {
            return pf::compare_nocase(a, b.first) < 0;
        });
        ASSERT_EQ(at, it - ref.begin());
        ref.insert(it, {text, t});
        if (t % 3 == 0) {
            int i = static_cast<int>(rng() % ref.size());
            s.erase(i);
            ref.erase(ref.begin() + i);
        }
        if (t % 5 == 0) {
            int i = static_cast<int>(rng() % ref.size());
            // Same order, other bytes: the letter's case flips.
            ref[i].first[0] = ref[i].first[0] == 'a' ? 'A' : 'a';
            s.replace(i, ref[i].first);
        }
    }
    ASSERT_EQ(s.size(), static_cast<int>(ref.size()));
    for (int i = 0; i < s.size(); ++i) {
        ASSERT_EQ(s.at(i), ref[i].first) << i;
        ASSERT_EQ(s.tag(i), ref[i].second) << i;
    }
}

// Whole blocks appended in order, then ordinary inserts, sorted inserts and
// erases over them, checked against a plain vector.
TEST(ListStoreBlocks, AppendedBlocksBehaveAsAppendedEntries) {
    for (bool cleared : {false, true}) {
        ListStore s;
        if (cleared) {
            s.insert(0, "x");
            s.erase(0);
        }
        std::vector<std::string> ref;
        std::vector<std::string> texts;
        for (int i = 0; i < 1000; ++i) texts.push_back("e" + std::to_string(100000 + i));
        for (int at = 0; at < 1000;) {
            int n = std::min(ListStore::kBlock - (at % 3), 1000 - at);
            std::vector<std::string_view> views(texts.begin() + at, texts.begin() + at + n);
            std::vector<std::uint64_t> tags(n);
            for (int k = 0; k < n; ++k) tags[k] = at + k + 1;
            s.append_block(views.data(), tags.data(), n);
            at += n;
        }
        ref = texts;
        ASSERT_EQ(Contents(s), ref);
        EXPECT_EQ(s.tag(999), 1000u);
        EXPECT_EQ(s.insert_sorted("e100500x"), 501);
        ref.insert(ref.begin() + 501, "e100500x");
        s.insert(3, "first");
        ref.insert(ref.begin() + 3, "first");
        s.erase(700);
        ref.erase(ref.begin() + 700);
        EXPECT_EQ(Contents(s), ref) << cleared;
    }
}

// A list filled in parts, each part a list of its own appended whole: the
// entries and tags are as if appended one by one, and the joined list takes
// sorted inserts, inserts and erases at the joins as a list filled in one.
TEST(ListStoreBlocks, ListsAppendedWholeBehaveAsOneList) {
    ListStore s;
    std::vector<std::string> ref;
    s.insert(0, "a000");
    ref.push_back("a000");
    int tag = 1;
    for (int part : {0, 300, 1, 129, 0, 57}) {
        ListStore p;
        if (tag % 2) { // a part that held an entry it lost
            p.insert(0, "gone");
            p.erase(0);
        }
        for (int i = 0; i < part; ++i) {
            std::string text = "a" + std::to_string(1000 + static_cast<int>(ref.size()));
            std::string_view view = text;
            const std::uint64_t t = static_cast<std::uint64_t>(++tag);
            p.append_block(&view, &t, 1);
            ref.push_back(text);
        }
        s.append_list(std::move(p));
        EXPECT_EQ(p.size(), 0);
        ASSERT_EQ(s.size(), static_cast<int>(ref.size()));
    }
    ASSERT_EQ(Contents(s), ref);
    EXPECT_EQ(s.tag(1), 2u);
    EXPECT_EQ(s.tag(static_cast<int>(ref.size()) - 1), static_cast<std::uint64_t>(tag));
    for (int parts : {1, 2, 7}) EXPECT_EQ(InParts(s, parts), ref) << parts << " parts";
    // At the join of the 300 and the 1: entries 301 and 302.
    EXPECT_EQ(s.insert_sorted(ref[301] + "x"), 302);
    ref.insert(ref.begin() + 302, ref[301] + "x");
    s.erase(431);
    ref.erase(ref.begin() + 431);
    s.insert(130, "z");
    ref.insert(ref.begin() + 130, "z");
    EXPECT_EQ(Contents(s), ref);
}
