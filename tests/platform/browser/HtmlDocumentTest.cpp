// The document interface on markup: title, innerText and innerHTML.
#include <gtest/gtest.h>

#include "platform/browser/HtmlDocument.h"

namespace {

// name becomes part of the generated test name, so it holds only letters, digits and underscores.
struct BodyCase {
    const char* name;
    const char* markup;
    const char* expected;
};

AnsiString BodyHtml(const char* markup) { return IHTMLDocument2::Parse(markup)->body()->innerHTML(); }

AnsiString BodyText(const char* markup) { return IHTMLDocument2::Parse(markup)->body()->innerText(); }

class InnerHtml : public testing::TestWithParam<BodyCase> {};

// The normal form upper-cases tag names, lower-cases attribute names, double-quotes values with "
// written as &quot; and gives empty attributes ="". It closes implied end tags, writes void
// elements without an end tag, keeps script text and comments as written, and leaves head content
// out; &nbsp; stays an entity while &eacute; becomes UTF-8.
TEST_P(InnerHtml, WritesTheNormalForm) { EXPECT_EQ(BodyHtml(GetParam().markup), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Markup, InnerHtml,
    testing::Values(
        BodyCase{"UnquotedMixedCaseAttribute", "<a HREF=x.htm>Link</a>", R"(<A href="x.htm">Link</A>)"},
        BodyCase{"SingleQuotesAndQuoteInValue", R"(<img SRC='p.png' Alt='say "hi"'>)",
                 R"(<IMG src="p.png" alt="say &quot;hi&quot;">)"},
        BodyCase{"VoidElementsAndEmptyAttribute", "a<br/>b<input disabled><hr>", R"(a<BR>b<INPUT disabled=""><HR>)"},
        BodyCase{"TextEscapes", "<p>a &amp; b &lt;c&gt; d&nbsp;e &eacute;</p>",
                 "<P>a &amp; b &lt;c&gt; d&nbsp;e \xC3\xA9</P>"},
        BodyCase{"ImpliedEndTags", "<p>one<p>two<ul><li>a<li>b</ul>",
                 "<P>one</P><P>two</P><UL><LI>a</LI><LI>b</LI></UL>"},
        BodyCase{"ScriptTextAsWritten", R"(x<script>if (a<b && c) s="<a href='x'>";</script>)",
                 R"(x<SCRIPT>if (a<b && c) s="<a href='x'>";</SCRIPT>)"},
        BodyCase{"Comment", "x<!-- note -->y", "x<!-- note -->y"},
        BodyCase{"CustomElement", "<my-widget Data-X=1>t</my-widget>", R"(<MY-WIDGET data-x="1">t</MY-WIDGET>)"},
        BodyCase{"HeadContentIsNotBody", "<title>T</title><meta charset=utf-8>Body", "Body"}),
    [](const auto& info) { return info.param.name; });

class InnerText : public testing::TestWithParam<BodyCase> {};

// Whitespace runs collapse; paragraphs are separated by a blank line, divs and br by one newline,
// table cells by a tab and rows by a newline; pre keeps its spaces, and script, style, noscript
// and hidden elements are left out.
TEST_P(InnerText, GivesTheRenderedText) { EXPECT_EQ(BodyText(GetParam().markup), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Markup, InnerText,
    testing::Values(
        BodyCase{"WhiteSpaceCollapses", "  Hello   <b>big</b>\n\t world  ", "Hello big world"},
        BodyCase{"ParagraphsAndBlocks", "<p>One</p><p>Two</p><div>a</div> <div> b </div>", "One\n\nTwo\n\na\nb"},
        BodyCase{"LineBreaks", "a <br> b<br><br>c", "a\nb\n\nc"},
        BodyCase{"ScriptsAndStylesLeftOut", "<script>x()</script>shown<style>p{}</style><noscript>no</noscript>",
                 "shown"},
        BodyCase{"PreformattedKeepsSpace", "<pre>  x\n  y</pre>after", "  x\n  y\nafter"},
        BodyCase{"TableCellsAndRows", "<table><tr><td>1</td> <td>2</td></tr><tr><th>3</th></tr></table>", "1\t2\n3"},
        BodyCase{"HiddenLeftOut", "<span hidden>no</span>yes", "yes"},
        BodyCase{"EntitiesDecoded", "&lt;tag&gt; &amp; &quot;q&quot;", "<tag> & \"q\""}),
    [](const auto& info) { return info.param.name; });

// Leading and trailing whitespace is stripped and inner runs become single spaces; markup with no
// title element gives an empty title.
TEST(Document, TitleIsStrippedAndCollapsed) {
    EXPECT_EQ(IHTMLDocument2::Parse("<title>  My \n  Page </title>x")->title(), "My Page");
    EXPECT_EQ(IHTMLDocument2::Parse("<p>no title")->title(), "");
}

// Even empty input yields a body object, never null.
TEST(Document, EmptyMarkupHasAnEmptyBody) {
    auto doc = IHTMLDocument2::Parse("");
    ASSERT_NE(doc->body(), nullptr);
    EXPECT_EQ(doc->body()->innerHTML(), "");
    EXPECT_EQ(doc->body()->innerText(), "");
}

// With no body element, body() returns the frameset, whose markup is its frame.
TEST(Document, FramesetStandsInForTheBody) {
    auto doc = IHTMLDocument2::Parse("<frameset><frame src=a.htm></frameset>");
    ASSERT_NE(doc->body(), nullptr);
    EXPECT_EQ(doc->body()->innerHTML(), R"(<FRAME src="a.htm">)");
}

// 200000 unclosed spans must not exhaust the stack; the markup closes each one, so its length is
// 200000 × (6 for <SPAN> + 7 for </SPAN>) + 4 for "deep" = 2600004.
TEST(Document, DeepNestingDoesNotExhaustTheStack) {
    std::string markup;
    for (int i = 0; i < 200000; ++i) markup += "<span>";
    markup += "deep";
    auto doc = IHTMLDocument2::Parse(markup);
    EXPECT_EQ(doc->body()->innerText(), "deep");
    EXPECT_EQ(doc->body()->innerHTML().size(), 200000 * (6 + 7) + 4);
}

// The literal is split so that \xFF does not run on into b as a longer hex escape; the invalid
// byte reads as U+FFFD, encoded in UTF-8 as EF BF BD.
TEST(Document, InvalidUtf8ReadsAsReplacementCharacter) {
    EXPECT_EQ(BodyText("a\xFF"
                       "b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
