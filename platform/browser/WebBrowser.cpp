/*
 * Shows HTML documents in a text-browser widget, loading them from local files or over HTTP(S) and
 * following clicked links as new navigations. Navigate resolves the text against the current
 * location and aborts any network load under way. It then reads a local file at once, hands an
 * http or https URL to the Loader, or shows an empty document for any other scheme. Every path
 * ends in ShowDocument, which parses the markup, records the location, fills the widget and raises
 * OnDocumentComplete. For network loads this happens later, from the reply's finished signal, and
 * Busy reports whether such a reply is still pending.
 */
#include "platform/browser/WebBrowser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

#include "platform/browser/PageDecoding.h"

namespace {

// Decodes as UTF-8 with the length given explicitly, so the text need not end at its first NUL.
QString ToQt(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

AnsiString FromQt(const QString& s) { return s.toUtf8().toStdString(); }

// The bytes are copied unchanged with an explicit length, so embedded NUL bytes are kept.
QByteArray BytesOf(const AnsiString& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// What a navigation text names: an existing local path, an absolute URL, a
// URL relative to the current document, or else what a user would mean by
// it (a path below the working directory, or a host name).
QUrl ResolveTarget(const AnsiString& text, const QUrl& current) {
    // Blanks around the text are dropped first, so " page.html " still finds the file page.html.
    const QString target = ToQt(text).trimmed();
    // The empty check keeps an empty text from being tested as a path; an existing path wins over
    // URL parsing, so a file whose name looks like "a:b" is opened as a file and not read as
    // scheme "a".
    if (!target.isEmpty() && QFileInfo::exists(target))
        return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    QUrl url(target);
    // A URL with a scheme is used as it stands.
    if (!url.isRelative()) return url;
    if (!current.isEmpty()) return current.resolved(url);
    // Only reached when nothing is shown yet; the working directory is the base for a relative
    // path.
    return QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
}

// The charset parameter of a Content-Type header.
QByteArray CharsetOf(const QByteArray& contentType) {
    // Parameters are split at ';', so "text/html; charset=\"iso-8859-1\"" yields the part
    // charset="iso-8859-1" and then iso-8859-1 once the quotes are stripped; the name test ignores
    // case.
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray name = p.mid(8).trimmed();
            // The size test matters for a lone '"', which both starts and ends with a quote.
            if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2) name = name.mid(1, name.size() - 2);
            return name;
        }
    }
    // An empty result means the header named no charset.
    return {};
}

// Header lines "Name: value", separated by CR LF (or LF alone).
void AddHeaders(QNetworkRequest& request, const AnsiString& headers) {
    // Splitting at LF and trimming each line also drops the CR of a CR LF pair; only the first
    // colon splits, so "Host: a:8080" keeps "a:8080" as the value.
    for (QByteArray line : BytesOf(headers).split('\n')) {
        line = line.trimmed();
        const qsizetype colon = line.indexOf(':');
        // Covers both a line with no colon (-1) and one with an empty name (0), such as an empty
        // line.
        if (colon <= 0) continue;
        request.setRawHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
}

}  // namespace

// Network loads: one at a time; a new navigation drops the one under way.
struct TCppWebBrowser::Loader {
    using Done = std::function<void(const QByteArray& bytes, const QByteArray& charset)>;

    // A pending reply is aborted and disconnected, so its finished handler, which captures this,
    // cannot run after the loader is gone.
    ~Loader() { Abort(); }

    void Start(const QUrl& url, const std::optional<AnsiString>& postData, const std::optional<AnsiString>& headers,
               Done done) {
        // The access manager is made on the first load and kept for later ones.
        if (!network) network = std::make_unique<QNetworkAccessManager>();
        QNetworkRequest request(url);
        if (headers) AddHeaders(request, *headers);
        if (postData) {
            // A Content-Type the caller put in the headers wins; otherwise posted data is sent as
            // form-encoded.
            if (!request.hasRawHeader("Content-Type"))
                request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = network->post(request, BytesOf(*postData));
        } else {
            reply = network->get(request);
        }
        // The handler keeps its own pointer to this reply, since reply itself is cleared before
        // the handler's work; with r as the context object the connection ends when r is deleted.
        QNetworkReply* r = reply;
        QObject::connect(r, &QNetworkReply::finished, r, [this, r, done = std::move(done)] {
            // Clearing reply first makes Busy false before done runs, so a navigation started from
            // OnDocumentComplete does not abort this already finished reply; deleteLater defers
            // the deletion to the event loop, so r can still be read below.
            reply = nullptr;
            r->deleteLater();
            // Any network error yields empty bytes and charset, so the page shows as an empty
            // document.
            if (r->error() != QNetworkReply::NoError) done({}, {});
            else done(r->readAll(), CharsetOf(r->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
        });
    }

    void Abort() {
        QNetworkReply* r = reply.data();
        if (!r) return;
        reply = nullptr;
        // Disconnecting before abort matters: abort emits finished, and the handler would
        // otherwise show the dropped page.
        r->disconnect();
        r->abort();
        r->deleteLater();
    }

    std::unique_ptr<QNetworkAccessManager> network;
    // A QPointer turns null if the reply is deleted elsewhere; null means nothing is loading.
    QPointer<QNetworkReply> reply;
};

TCppWebBrowser::TCppWebBrowser(TComponent* owner)
    : TWinControl(owner, new QTextBrowser), loader_(std::make_unique<Loader>()) {
    auto* view = static_cast<QTextBrowser*>(Widget());
    // Links lead to the next document of this control, not to the view's own loading.
    view->setOpenLinks(false);
    // The link is resolved against location_ and not the view's source, because the markup is set
    // with setHtml and the view has no URL of its own.
    QObject::connect(view, &QTextBrowser::anchorClicked, view,
                     [this](const QUrl& link) { Navigate(FromQt(QUrl(ToQt(location_)).resolved(link).toString())); });
}

// Defined here, where Loader is a complete type, so the unique_ptr can delete it.
TCppWebBrowser::~TCppWebBrowser() = default;

void TCppWebBrowser::Navigate(const AnsiString& URL, const std::optional<int>& /*Flags*/,
                              const std::optional<AnsiString>& /*TargetFrameName*/,
                              const std::optional<AnsiString>& PostData, const std::optional<AnsiString>& Headers) {
    // Any load under way is dropped first, also when the new target is a local file or another
    // scheme, so a late reply cannot replace the new document.
    loader_->Abort();
    const QUrl target = ResolveTarget(URL, QUrl(ToQt(location_)));
    const AnsiString location = FromQt(target.toString());
    const QString scheme = target.scheme().toLower();
    if (target.isLocalFile()) {
        QFile file(target.toLocalFile());
        // A file that cannot be opened shows as an empty document instead of raising.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        ShowDocument(location, PageToUtf8(bytes));
    } else if (scheme == "http" || scheme == "https") {
        // location is captured by value, so the later document keeps the URL of this navigation.
        loader_->Start(target, PostData, Headers, [this, location](const QByteArray& bytes, const QByteArray& charset) {
            ShowDocument(location, PageToUtf8(bytes, charset));
        });
    } else {
        // Other schemes, such as mailto or ftp, give an empty document at the resolved location.
        ShowDocument(location, {});
    }
}

// The parsed document, the location and the widget all change before OnDocumentComplete, so a
// handler sees Document() and LocationURL() of the new page.
void TCppWebBrowser::ShowDocument(const AnsiString& url, const std::string& utf8Markup) {
    document_ = IHTMLDocument2::Parse(utf8Markup);
    location_ = url;
    static_cast<QTextBrowser*>(Widget())->setHtml(QString::fromStdString(utf8Markup));
    if (OnDocumentComplete) OnDocumentComplete(this);
}

const IHTMLDocument2* TCppWebBrowser::Document() const { return document_.get(); }

AnsiString TCppWebBrowser::LocationURL() const { return location_; }

// True only between Loader::Start and its finished handler or an Abort.
bool TCppWebBrowser::Busy() const { return !loader_->reply.isNull(); }
