// The scans on exact markup, without a browser.
#include <gtest/gtest.h>

#include <vector>

#include "tests/components/Vhtml/Lines.h"

#include "components/Vhtml/HtmlScans.h"

namespace {

// One table row: the name becomes the test's suffix, and the lines must equal what the scan
// appended.
struct ScanCase {
    const char* name;
    const char* markup;
    Lines lines;
    bool result;
};

class LinkScan : public testing::TestWithParam<ScanCase> {};

// Only the upper-case marker counts, and it needs at least one character after it. A target is
// appended once its closing quote has something after it: "a.htm" followed directly by the end of
// the markup is neither appended nor closed. The result is true when the markup ends inside a
// link.
TEST_P(LinkScan, AppendsTargetsAndTellsAnOpenLink) {
    TStringList list;
    EXPECT_EQ(Vhtml::ScanLinks(GetParam().markup, list), GetParam().result);
    EXPECT_EQ(LinesOf(list), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Markup, LinkScan,
    testing::Values(ScanCase{"TwoLinks", R"(<A href="a.htm">A</A> <A href="b.htm">B</A>)", {"a.htm", "b.htm"}, false},
                    ScanCase{"QuoteIsLastCharacter", R"(<A href="a.htm")", {}, true},
                    ScanCase{"LowerCaseMarker", R"(<a href="a.htm">A</a>)", {}, false},
                    ScanCase{"EmptyTarget", R"(<A href="">)", {""}, false},
                    ScanCase{"MarkerNeedsOneCharacterAfterIt", R"(<A href=")", {}, false},
                    ScanCase{"UnterminatedAfterComplete", R"(<A href="a.htm"> <A href="b.htm)", {"a.htm"}, true},
                    ScanCase{"NoMarkup", "", {}, false}),
    [](const auto& info) { return info.param.name; });

class ImageScan : public testing::TestWithParam<ScanCase> {};

// Unlike ScanLinks, a true result follows any begun source, even when both sources are complete. A
// src outside an upper-case IMG tag is ignored, and a source that never ends appends nothing.
TEST_P(ImageScan, AppendsSourcesAndTellsABegunSource) {
    TStringList list;
    EXPECT_EQ(Vhtml::ScanImages(GetParam().markup, list), GetParam().result);
    EXPECT_EQ(LinesOf(list), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Markup, ImageScan,
    testing::Values(ScanCase{"DirectAndAfterAnotherAttribute",
                             R"(<IMG src="a.png"><IMG alt="x" src="b.png">)",
                             {"a.png", "b.png"},
                             true},
                    ScanCase{"SourceNeverEnds", R"(<P><IMG src="never ending and some more text)", {}, true},
                    ScanCase{"LowerCaseTag", R"(<img src="a.png">)", {}, false},
                    ScanCase{"SourceWithoutTag", R"(<SCRIPT src="a.js"></SCRIPT>)", {}, false},
                    ScanCase{"TagMarkerTooNearTheEnd", R"(<IMG src="a")", {}, false}),
    [](const auto& info) { return info.param.name; });

// The start marker opens a match, and the text between the value marker and the end marker is
// appended.
struct ValueCase {
    const char* name;
    const char* markup;
    const char* start;
    const char* value;
    const char* end;
    Lines lines;
    bool result;
};

class ValueScan : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueScan, AppendsValuesBetweenMarkers) {
    const ValueCase& c = GetParam();
    TStringList list;
    EXPECT_EQ(Vhtml::ScanValues(c.markup, c.start, c.value, c.end, list), c.result);
    EXPECT_EQ(LinesOf(list), c.lines);
}

// Markers are compared with case. In "var a=1;var b=2;" only 1 is found, because a value whose end
// marker is the last character is not collected. The result is true whenever a start marker was
// found.
INSTANTIATE_TEST_SUITE_P(
    Markup, ValueScan,
    testing::Values(
        ValueCase{"ThreeVariables", "var a=1;var b=2;var c=3;</script>", "var ", "=", ";", {"1", "2", "3"}, true},
        ValueCase{"MarkersOnlyComparedWellBeforeTheEnd", "var a=1;var b=2;", "var ", "=", ";", {"1"}, true},
        ValueCase{"StartEqualsValueMarker", "x#a;#b;xx", "#", "#", ";", {"a", "b"}, true},
        ValueCase{"ValueNeverEnds", "var a=1 and no end in sight", "var ", "=", ";", {}, true},
        ValueCase{"LongEndMarker", "<b>id:42</b> <b>id:7</b>...", "<b>", "id:", "</b>", {"42", "7"}, true},
        ValueCase{"NoStartMarker", "a=1;b=2;", "var ", "=", ";", {}, false},
        ValueCase{"OtherCase", "VAR a=1;VAR b=2;", "var ", "=", ";", {}, false},
        // Empty markers would keep the scan from advancing; they find nothing.
        ValueCase{"EmptyStart", "var a=1;var b=2;", "", "=", ";", {}, false},
        ValueCase{"EmptyValue", "var a=1;var b=2;", "var ", "", ";", {}, false},
        ValueCase{"EmptyEnd", "var a=1;var b=2;", "var ", "=", "", {}, false}),
    [](const auto& info) { return info.param.name; });

// Each scan appends to whatever the list already holds, so 2 scans give the targets twice.
TEST(Scans, NeverClearTheTarget) {
    TStringList list{"kept"};
    const char* markup = R"(<A href="a.htm">A</A> <A href="b.htm">B</A>)";
    Vhtml::ScanLinks(markup, list);
    Vhtml::ScanLinks(markup, list);
    EXPECT_EQ(LinesOf(list), (Lines{"kept", "a.htm", "b.htm", "a.htm", "b.htm"}));
}

// "plain text" has 10 characters and takes 10 passes; the 14-character markup with its 9-character
// marker takes 5.
TEST(Scans, RunThePassHookOncePerPass) {
    int passes = 0;
    const auto count = [&] { ++passes; };
    TStringList list;
    Vhtml::ScanLinks("plain text", list, count);
    EXPECT_EQ(passes, 10);
    // A marker is stepped over in one pass.
    passes = 0;
    Vhtml::ScanLinks(R"(x<A href="ab">)", list, count);
    EXPECT_EQ(passes, 14 - 9);
}

}  // namespace
