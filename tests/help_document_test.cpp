// The help document against the program: every item of every menu the
// resources hold (the bars', the map's, the hex menu) is named in bold as
// "MENU, ITEM" ("File, Recent Files, Clear" in a submenu; a context menu's
// item by itself) in a paragraph or list item that says more; every
// picture it shows is there; every link of its contents leads somewhere.
#include "resources/templates.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// The item's text as the help names it: no mnemonic mark, no trailing "...".
std::string Plain(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c)
        if (*c != '&') out += *c;
    if (out.size() > 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
    return out;
}

// "MENU, ITEM" of every item of menu `number`.
std::vector<std::string> ItemNames(int number) {
    std::vector<std::string> names;
    std::string bar, submenu;
    for (const res::MenuItem& m : res::menu(number)) {
        if (!m.text) continue; // a separator
        if (m.level == 0) {
            bar = Plain(m.text);
            submenu.clear();
            continue;
        }
        const std::string name = (m.level == 2 ? submenu : bar) + (bar.empty() && m.level == 1 ? "" : ", ") + Plain(m.text);
        if (m.level == 1) submenu = name;
        names.push_back(name);
    }
    return names;
}

std::string Words(std::string html) {
    html = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    return std::regex_replace(html, std::regex("\\s+"), " ");
}

// Whether `html` holds <b>NAME</b> in a paragraph or list item with at
// least a few words besides the name; line breaks count as spaces.
bool HasParagraph(const std::string& text, const std::string& name) {
    const std::string html = std::regex_replace(text, std::regex("\\s+"), " ");
    const std::string bold = "<b>" + name + "</b>";
    for (std::size_t at = html.find(bold); at != std::string::npos; at = html.find(bold, at + 1)) {
        const std::size_t p = html.rfind("<p>", at), li = html.rfind("<li>", at);
        const std::size_t open = p == std::string::npos ? li : li == std::string::npos ? p : std::max(p, li);
        if (open == std::string::npos) continue;
        const bool is_li = open == li;
        const std::size_t close = html.find(is_li ? "</li>" : "</p>", at);
        if (close == std::string::npos) continue;
        const std::string words = Words(html.substr(open, close - open));
        if (words.size() >= name.size() + 24) return true;
    }
    return false;
}

const std::string kHelp = QM_DOCS "/QMEDT.HLP";

TEST(HelpDocument, EveryMenuItemHasAParagraph) {
    const std::string html = qmtest::ReadBytes(kHelp);
    ASSERT_FALSE(html.empty());
    std::vector<std::string> all;
    for (int number : res::menus())
        for (const std::string& name : ItemNames(number)) all.push_back(name);
    EXPECT_GT(all.size(), 20u);
    for (const std::string& name : all) EXPECT_TRUE(HasParagraph(html, name)) << "no paragraph of " << name;
}

// The names are those of the resources, and a name in bold without words
// around it, or outside any paragraph, does not count.
TEST(HelpDocument, TheCheckReadsTheResourcesAndWantsWords) {
    const std::vector<std::string> names = ItemNames(1);
    EXPECT_EQ(names.front(), "File, New");
    EXPECT_NE(std::find(names.begin(), names.end(), "Edit, Undo"), names.end());
    for (int number : res::menus())
        if (number != 1 && res::find_dialog(number) == nullptr) { // a context menu: its items by themselves
            for (const std::string& n : ItemNames(number)) EXPECT_EQ(n.find(", "), std::string::npos) << n;
        }
    EXPECT_TRUE(HasParagraph("<p><b>File, New</b> starts a new scenario with its defaults.</p>", "File, New"));
    EXPECT_FALSE(HasParagraph("<p><b>File, New</b></p>", "File, New"));
    EXPECT_FALSE(HasParagraph("<h2><b>File, New</b> starts a new scenario with its defaults.</h2>", "File, New"));
    EXPECT_FALSE(HasParagraph("<p><b>File, Newer</b> starts a new scenario with its defaults.</p>", "File, New"));
    EXPECT_TRUE(HasParagraph("<li><b>File,\n New</b> starts a new scenario with its defaults.</li>", "File, New"));
}

TEST(HelpDocument, ItsPicturesAreThereAndItsLinksLeadSomewhere) {
    const std::string html = qmtest::ReadBytes(kHelp);
    const std::regex img("<img src=\"([^\"]+)\""), link("<a href=\"#([^\"]+)\""), anchor("<a name=\"([^\"]+)\"");
    int pictures = 0;
    for (std::sregex_iterator i(html.begin(), html.end(), img), end; i != end; ++i, ++pictures)
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(QM_DOCS "/") + (*i)[1].str())) << (*i)[1];
    EXPECT_GT(pictures, 10);
    std::vector<std::string> anchors;
    for (std::sregex_iterator i(html.begin(), html.end(), anchor), end; i != end; ++i) anchors.push_back((*i)[1]);
    for (std::sregex_iterator i(html.begin(), html.end(), link), end; i != end; ++i)
        EXPECT_NE(std::find(anchors.begin(), anchors.end(), (*i)[1].str()), anchors.end()) << (*i)[1];
}

} // namespace
