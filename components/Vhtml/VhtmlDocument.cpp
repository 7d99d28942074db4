/*
 * Reads the browser control's current document (title, body text, body markup) and copies parts of
 * the body's markup into string lists. Each public GetAll overload either takes a list box's items
 * or a string list directly, and hands it to Links, Images or Values. Those three all go through
 * ScanBody, which copies the body markup and runs one of the HtmlScans functions over it with a
 * per-character pass callback that keeps application events served. Every reader yields an empty
 * text or false when there is no browser, document, body or target list.
 */
#include "components/Vhtml/Vhtml.h"

// TVHTML's work on the browser control's document: reading it, the scans
// and navigation. Kept apart from the rest of the component (Vhtml.cpp)
// because it needs the browser control, and with it QtNetwork.

#include "components/Vhtml/HtmlScans.h"
#include "platform/browser/EventPump.h"
#include "platform/gui/Forms.h"

namespace {

// A null list box gives a null target, which ScanBody turns into a false result without scanning.
TStrings* ItemsOf(TListBox* list) { return list ? &list->Items() : nullptr; }

// Skipped while no Application object exists, so a scan still runs without one.
void ServeEvents() {
    if (Application) Application->ProcessMessages();
}

}  // namespace

// Shared by the body readers and ScanBody; null when there is no browser control or no document
// loaded yet.
const IHTMLElement* TVHTML::Body() const {
    const IHTMLDocument2* document = Browser ? Browser->Document() : nullptr;
    return document ? document->body() : nullptr;
}

AnsiString TVHTML::GetTitel() {
    const IHTMLDocument2* document = Browser ? Browser->Document() : nullptr;
    return document ? document->title() : AnsiString();
}

AnsiString TVHTML::GetBodyText() {
    const IHTMLElement* body = Body();
    return body ? body->innerText() : AnsiString();
}

AnsiString TVHTML::GetBodyHtml() {
    const IHTMLElement* body = Body();
    return body ? body->innerHTML() : AnsiString();
}

template <class Scan>
bool TVHTML::ScanBody(TStrings* target, Scan scan) {
    const IHTMLElement* body = Body();
    if (!target || !body) return false;
    // A copy: event handlers run during the scan may replace the document.
    const AnsiString markup = body->innerHTML();
    // The scan functions call their pass once per character position; each such call goes to this
    // pump, which is built around ServeEvents.
    TEventPump pump(ServeEvents);
    return scan(markup, *target, [&pump] { pump.Pass(); });
}

// The result is ScanLinks' final state: true only when the markup ends inside a link whose closing
// quote never came, not when links were found.
bool TVHTML::Links(TStrings* target) {
    return ScanBody(target, [](const AnsiString& s, TStrings& t, const Vhtml::TScanPass& pass) {
        return Vhtml::ScanLinks(s, t, pass);
    });
}

// True once any src value inside an image tag has been entered, even if it never closed.
bool TVHTML::Images(TStrings* target) {
    return ScanBody(target, [](const AnsiString& s, TStrings& t, const Vhtml::TScanPass& pass) {
        return Vhtml::ScanImages(s, t, pass);
    });
}

// Also false when start, value or end is empty, since ScanValues refuses empty markers before
// scanning.
bool TVHTML::Values(TStrings* target, const AnsiString& start, const AnsiString& value, const AnsiString& end) {
    // The markers are captured by reference; they stay valid because the lambda only runs inside
    // this call.
    return ScanBody(target, [&](const AnsiString& s, TStrings& t, const Vhtml::TScanPass& pass) {
        return Vhtml::ScanValues(s, start, value, end, t, pass);
    });
}

bool TVHTML::GetAllLinks(TListBox* list) { return Links(ItemsOf(list)); }
bool TVHTML::GetAllLinks(TStringList* list) { return Links(list); }
bool TVHTML::GetAllImages(TListBox* list) { return Images(ItemsOf(list)); }
bool TVHTML::GetAllImages(TStringList* list) { return Images(list); }

bool TVHTML::GetAllVar(TListBox* list, const AnsiString& start, const AnsiString& value, const AnsiString& end) {
    return Values(ItemsOf(list), start, value, end);
}

bool TVHTML::GetAllVar(TStringList* list, const AnsiString& start, const AnsiString& value, const AnsiString& end) {
    return Values(list, start, value, end);
}

// Does nothing when there is no browser control.
void TVHTML::BrowseTo(const AnsiString& url) {
    if (Browser) Browser->Navigate(url);
}
