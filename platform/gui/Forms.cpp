#include "platform/gui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/gui/DesktopSession.h"
#include "platform/gui/QtColors.h"
#include "platform/os/WindowHints.h"

TApplication* Application = nullptr;

namespace {

// How long after one of our windows came or went a focus that left for an
// unknown place is taken to be on its way back to us.
constexpr int kFocusSettleMs = 500;

// The application's own window: never shown except minimised, when it is the
// program's entry in the taskbar. Restored from there (the user clicked the
// entry), it hands over to Application->Restore at once. It draws itself: a
// Wayland compositor shows no window that has never drawn.
class TaskbarEntryWindow : public QRasterWindow {
public:
    TaskbarEntryWindow() {
        setFlags(Qt::Window);
        resize(1, 1);
    }

    void ShowIconic() {
        if (isVisible()) return;
        iconic_ = false;
        shown_.start();
        if (!watched_) {
            watched_ = true;
            WatchWmState(this, [this](TWmState state) { StateChanged(state); });
        }
        showMinimized();
    }

protected:
    // A restored entry is given the focus. Wayland tells a client nothing
    // else: not that its window was minimised or restored. On X11 WM_STATE
    // tells it too, but not always: mutter can minimise the entry and leave
    // WM_STATE at normal, so that the restore changes nothing there. The
    // focus counts on both. Focus this soon after the show is the window
    // manager's doing, not the user's: some compositors (weston) map a window
    // that asks to start minimised as a normal one and focus it, and it is
    // minimised now that it is mapped, which also hands the focus back to
    // where it was (on X11 the WM_STATE watch below does that).
    void focusInEvent(QFocusEvent* e) override {
        QRasterWindow::focusInEvent(e);
        if (shown_.hasExpired(kJustShownMs)) RestoreLater();
        else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            setWindowState(Qt::WindowMinimized);
    }

private:
    static void RestoreLater() {
        QTimer::singleShot(0, [] {
            if (Application) Application->Restore();
        });
    }

    void StateChanged(TWmState state) {
        if (!isVisible()) return;
        if (state == TWmState::Iconic) {
            iconic_ = true;  // in the taskbar
        } else if (state == TWmState::Normal && iconic_) {
            RestoreLater();  // the user restored the entry
        } else if (state == TWmState::Normal) {
            // Some window managers (mutter) map a window that asks to start
            // iconic as a normal one: minimise it now that it is managed.
            setWindowState(Qt::WindowNoState);
            setWindowState(Qt::WindowMinimized);
        }
    }

    // Focus this soon after the show is the compositor's doing, not the user's.
    static constexpr int kJustShownMs = 1000;
    bool watched_ = false;
    bool iconic_ = false;  // the window manager has had it iconic since the show
    QElapsedTimer shown_;
};

// When one of the program's windows last appeared or went: the focus moves
// then, between our own windows or back to one, and may pass through none.
// The main form appearing does not count: the focus goes to it, and any
// focus change right after that is someone else's doing. Nor does the
// taskbar entry, which comes as the application is minimised and goes as the
// main form appears, nor a menu coming or going: the window it opens over
// keeps the focus.
class OwnWindowsWatch : public QObject {
public:
    bool ChangedWithin(int ms) const { return changed_.isValid() && !changed_.hasExpired(ms); }
    std::function<bool(const QWindow*)> IsMainWindow;
    const QWindow* taskbarEntry = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!watched->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(watched);
        if (window->type() == Qt::Popup || window == taskbarEntry) return false;
        if (e->type() == QEvent::Hide || (e->type() == QEvent::Show && !IsMainWindow(window))) changed_.start();
        return false;
    }

private:
    QElapsedTimer changed_;
};

}  // namespace

struct TApplication::Native {
    Native(int& argc, char** argv) : app(argc, argv) {
        ownWindows.taskbarEntry = &taskbarEntry;
        app.installEventFilter(&ownWindows);
    }
    QApplication app;
    QTimer deactivationCheck;
    OwnWindowsWatch ownWindows;
    bool focusLeftWithOwnWindow = false;  // one of our windows had just come or gone
    TaskbarEntryWindow taskbarEntry;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    PreferX11Platform();
    native_ = std::make_unique<Native>(argc, argv);
    AdaptToDesktopSession();
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
    native_->ownWindows.IsMainWindow = [this](const QWindow* w) {
        return mainForm_ && w == mainForm_->Widget()->windowHandle();
    };
    // Focus moving between our own windows passes through a short inactive
    // state: only a lasting one is looked at, and then the X server is asked
    // where the focus went, where there is one to ask.
    native_->deactivationCheck.setSingleShot(true);
    QObject::connect(&native_->deactivationCheck, &QTimer::timeout, &native_->app, [this] { CheckDeactivation(); });
    QObject::connect(&native_->app, &QGuiApplication::applicationStateChanged, &native_->app,
                     [this](Qt::ApplicationState s) {
                         if (s == Qt::ApplicationActive) native_->deactivationCheck.stop();
                         else if (s == Qt::ApplicationInactive) {
                             native_->focusLeftWithOwnWindow = native_->ownWindows.ChangedWithin(kFocusSettleMs);
                             native_->deactivationCheck.start(50);
                         }
                     });
}

void TApplication::CheckDeactivation() {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) return;
    switch (FocusHolder()) {
        case TFocusHolder::Us: return;  // the focus-in is on its way
        case TFocusHolder::Nobody:
            // Nobody took the focus: it goes back to our window, and we keep
            // looking until one of ours has it or another application takes it.
            if (HandFocusBack()) native_->deactivationCheck.start(100);
            return;
        case TFocusHolder::Unknown:
            // Nobody to ask (native Wayland), or the focus may be with a native
            // Wayland program (XWayland). Focus that left as one of our windows
            // came or went (a dialog or menu opening or closing) is still
            // finding its way among ours: it is handed back while the change is
            // fresh. A compositor may leave it with no window and refuse to give
            // it back (weston): nobody took it, so that is no deactivation
            // either; the bar waits to be clicked. Focus that left at any other
            // time went to another program.
            if (native_->focusLeftWithOwnWindow || native_->ownWindows.ChangedWithin(kFocusSettleMs)) {
                if (native_->ownWindows.ChangedWithin(kFocusSettleMs) && HandFocusBack())
                    native_->deactivationCheck.start(100);
                return;
            }
            break;
        case TFocusHolder::OtherApplication: break;
    }
    if (OnDeactivate) RunHandler([this] { OnDeactivate(this); });
}

bool TApplication::HandFocusBack() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        modal->activateWindow();
        return true;
    }
    if (mainForm_ && mainForm_->Visible() && !minimized_) {
        mainForm_->Activate();
        return true;
    }
    return false;  // nothing of ours on screen to hold it
}

TApplication::~TApplication() {
    DestroyComponents();  // forms before the toolkit's application
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const AnsiString& title) { title_ = title; }

void TApplication::Run() {
    if (terminated_) return;
    if (mainForm_) mainForm_->Show();
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    native_->taskbarEntry.hide();
    QCoreApplication::quit();
}

void TApplication::Minimize() {
    minimized_ = true;
    if (mainForm_) mainForm_->Hide();
    UpdateTaskbarEntry();
    if (OnMinimize) RunHandler([this] { OnMinimize(this); });
}

void TApplication::Restore() {
    if (!minimized_) return;
    minimized_ = false;
    UpdateTaskbarEntry();
    if (mainForm_) mainForm_->Show();
    if (OnRestore) RunHandler([this] { OnRestore(this); });
}

void TApplication::SetShownInTray(bool on) {
    shownInTray_ = on;
    UpdateTaskbarEntry();
}

bool TApplication::TaskbarEntryShown() const { return native_->taskbarEntry.isVisible(); }

void TApplication::UpdateTaskbarEntry() {
    QWindow& entry = native_->taskbarEntry;
    const bool wanted = minimized_ && !shownInTray_ && !terminated_;
    if (wanted == entry.isVisible()) return;
    if (!wanted) {
        entry.hide();
        return;
    }
    entry.setTitle(QString::fromStdString(title_));
    native_->taskbarEntry.ShowIconic();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::ShowException(const Exception& e) {
    if (OnException) {
        OnException(this, e);
        return;
    }
    QMessageBox::critical(nullptr, QString::fromStdString(title_), QString::fromStdString(e.Message()));
}

namespace {

// The native top-level window of a form: routes show, close and key
// preview to the form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : form_(form) {}

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (!e->spontaneous()) form_->NativeShown();
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        form_->Close();
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && isMinimized()) form_->NativeMinimized();
    }

private:
    TForm* form_;
};

// Application-wide filter that gives a form with KeyPreview each key
// pressed in one of its controls first.
class KeyPreviewFilter : public QObject {
public:
    explicit KeyPreviewFilter(TForm* form) : form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !form_->KeyPreview) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != form_->Widget()) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        char key = 0;
        if (ke->key() == Qt::Key_Escape) key = 27;
        else if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) key = 13;
        else if (!ke->text().isEmpty()) key = ke->text().toLatin1().at(0);
        if (key == 0) return false;
        return form_->NativeKeyPreview(key);
    }

private:
    TForm* form_;
};

}  // namespace

struct TForm::ModalLoop {
    QEventLoop loop;
};

TForm::TForm(TComponent* owner) : TWinControl(owner, new FormWindow(this)) {
    Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
    // Forms are designed for an 8-point sans-serif face at 96 dpi, 11 pixels
    // high; controls take the form's font.
    QFont font = Widget()->font();
    font.setPixelSize(11);
    Widget()->setFont(font);
    auto* filter = new KeyPreviewFilter(this);
    filter->setParent(Widget());
    qApp->installEventFilter(filter);
    ApplyWindowFlags();
}

TForm::~TForm() {
    if (Application) Application->FormDestroyed(this);
}

void TForm::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    Widget()->setWindowTitle(QString::fromStdString(caption));
}

// None of the border styles lets the user resize a form. The borderless bar
// needs its fixed size as much as the framed dialogs: where the compositor
// places windows (native Wayland), a window of fixed size is one a tiling
// compositor floats at that size rather than tiling it over the screen.
void TForm::SetClientSize(int width, int height) {
    Widget()->resize(width, height);
    Widget()->setFixedSize(width, height);
}

void TForm::SetBounds(int left, int top, int width, int height) {
    Widget()->move(left, top);
    Widget()->resize(width, height);
}

void TForm::SetColor(TColor color) {
    QPalette p = Widget()->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    Widget()->setPalette(p);
    Widget()->setAutoFillBackground(true);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    border_ = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(unsigned icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::SetStayOnTop(bool on) {
    stayOnTop_ = on;
    ApplyWindowFlags();
}

void TForm::SetShowInTaskbar(bool on) {
    showInTaskbar_ = on;
    ApplyWindowFlags();
}

void TForm::SetUnmanaged(bool on) {
    unmanaged_ = on;
    ApplyWindowFlags();
}

void TForm::SetOwnedByApplication() {
    ownedByApplication_ = true;
    ApplyWindowFlags();
}

// Whether the window manager can leave the form alone is known only once
// there is a display to ask, so it is settled when the form's native window
// is first made. Where it cannot (native Wayland, some compositors' X window
// managers) the form is an ordinary window that the compositor places.
bool TForm::Unmanaged() const { return unmanaged_ && unmanagedHonoured_; }

void TForm::ApplyWindowFlags() {
    // A dialog of the application is transient: Qt names the application's
    // group leader in WM_TRANSIENT_FOR, since the main form it belongs to
    // may be a window the window manager does not manage.
    const Qt::WindowFlags framed =
        (ownedByApplication_ || border_ == TFormBorderStyle::bsDialog ? Qt::Dialog : Qt::Window) |
        Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    Qt::WindowFlags f;
    switch (border_) {
        case TFormBorderStyle::bsNone:
            // A window meant to be left alone but managed after all is a normal
            // one: compositors give a tool window no focus of its own (weston).
            f = (showInTaskbar_ || unmanaged_ ? Qt::Window : Qt::Tool) | Qt::FramelessWindowHint;
            break;
        case TFormBorderStyle::bsSingle:
            f = framed;
            if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_ & biMinimize) f |= Qt::WindowMinimizeButtonHint;
            if (borderIcons_ & biMaximize) f |= Qt::WindowMaximizeButtonHint;
            break;
        case TFormBorderStyle::bsDialog: f = framed | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint; break;
    }
    if (stayOnTop_) f |= Qt::WindowStaysOnTopHint;
    if (Unmanaged()) f |= Qt::BypassWindowManagerHint;
    const bool wasVisible = Widget()->isVisible();
    Widget()->setWindowFlags(f);
    if (wasVisible) Widget()->show();
}

void TForm::PrepareNativeWindow() {
    if (!nativeWindowMade_) {
        nativeWindowMade_ = true;
        unmanagedHonoured_ = UnmanagedWindowsKeepFocus();
        if (unmanaged_) ApplyWindowFlags();
    }
    TWindowHints hints;
    hints.SkipTaskbar = !showInTaskbar_;
    hints.Above = stayOnTop_;
    if (border_ != TFormBorderStyle::bsNone) {
        hints.Resizable = false;
        hints.Minimizable = border_ == TFormBorderStyle::bsSingle && (borderIcons_ & biMinimize);
        hints.Maximizable = border_ == TFormBorderStyle::bsSingle && (borderIcons_ & biMaximize);
    }
    Widget()->winId();  // the native window exists before it is mapped
    ApplyWindowHints(Widget()->windowHandle(), hints);
    if (position_ == TFormPosition::poScreenCenter && !centred_) {
        centred_ = true;
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect a = s->availableGeometry();
            Widget()->move(a.x() + (a.width() - Width()) / 2, a.y() + (a.height() - Height()) / 2);
        }
    }
}

void TForm::Show() {
    if (Widget()->isVisible()) {
        Activate();
        return;
    }
    PrepareNativeWindow();
    Widget()->show();
}

void TForm::Hide() { Widget()->hide(); }

void TForm::ShowModal() {
    if (modalLoop_) {
        Activate();  // already up: bring it to the front
        return;
    }
    ModalLoop loop;
    modalLoop_ = &loop;
    modal_ = true;
    Widget()->setWindowModality(Qt::ApplicationModal);
    Show();
    Activate();
    if (Widget()->isVisible()) loop.loop.exec(QEventLoop::DialogExec);
    Widget()->setWindowModality(Qt::NonModal);
    modal_ = false;
    modalLoop_ = nullptr;
}

void TForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) RunHandler([&] { OnCloseQuery(this, canClose); });
    if (!canClose) return;
    HandFocusToMainForm();
    Hide();
    if (modalLoop_) modalLoop_->loop.quit();
    if (Application && Application->MainForm() == this) Application->Terminate();
}

// A closing dialog gives the focus back to the form it was opened over, as
// the owner of a window gets it back on the desktop this program was made
// for; left to itself the window manager would pass it to some other
// application's window, or to none. Asked before the dialog goes, the
// window manager never sees the focus leave the application.
void TForm::HandFocusToMainForm() {
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (!main || main == this || !main->Visible() || Application->Minimized() || !Active()) return;
    main->Activate();
}

void TForm::Activate() {
    if (Unmanaged() && TakeInputFocus(Widget()->windowHandle())) return;
    Widget()->raise();
    Widget()->activateWindow();
}

bool TForm::Active() const { return Widget()->isActiveWindow(); }

void TForm::NativeShown() {
    if (OnShow) RunHandler([this] { OnShow(this); });
}

// A form without a minimise box is not minimised: where the window manager
// offers it anyway, the form comes straight back, so a dialog the program
// waits on can never vanish without a way back to it.
void TForm::NativeMinimized() {
    if (border_ == TFormBorderStyle::bsSingle && (borderIcons_ & biMinimize)) return;
    QTimer::singleShot(0, Widget(), [this] {
        if (!Widget()->isVisible()) return;
        Widget()->showNormal();
        Activate();
    });
}

bool TForm::NativeKeyPreview(char key) {
    if (!OnKeyPress) return false;
    char k = key;
    RunHandler([&] { OnKeyPress(this, k); });
    return k == 0;
}
