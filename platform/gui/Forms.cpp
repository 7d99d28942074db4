#include "platform/gui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/gui/DesktopSession.h"
#include "platform/gui/QtColors.h"
#include "platform/os/WindowHints.h"

TApplication* Application = nullptr;

namespace {

// The application's own window: never shown except minimised, when it is the
// program's entry in the taskbar. Restored from there (the user clicked the
// entry), it hands over to Application->Restore at once.
class TaskbarEntryWindow : public QWindow {
public:
    TaskbarEntryWindow() {
        setFlags(Qt::Window);
        resize(1, 1);
    }

    void ShowIconic() {
        if (isVisible()) return;
        iconic_ = false;
        if (!watched_) {
            watched_ = true;
            WatchWmState(this, [this](TWmState state) { StateChanged(state); });
        }
        showMinimized();
    }

private:
    void StateChanged(TWmState state) {
        if (!isVisible()) return;
        if (state == TWmState::Iconic) {
            iconic_ = true;  // in the taskbar
        } else if (state == TWmState::Normal && iconic_) {
            QTimer::singleShot(0, this, [] {  // the user restored the entry
                if (Application) Application->Restore();
            });
        } else if (state == TWmState::Normal) {
            // Some window managers (mutter) map a window that asks to start
            // iconic as a normal one: minimise it now that it is managed.
            setWindowState(Qt::WindowNoState);
            setWindowState(Qt::WindowMinimized);
        }
    }

    bool watched_ = false;
    bool iconic_ = false;  // the window manager has had it iconic since the show
};

}  // namespace

struct TApplication::Native {
    Native(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
    QTimer deactivationCheck;
    TaskbarEntryWindow taskbarEntry;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    PreferX11Platform();
    native_ = std::make_unique<Native>(argc, argv);
    AdaptToDesktopSession();
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
    // Focus moving between our own windows passes through a short inactive
    // state: only a lasting one is looked at, and then the X server is asked
    // where the focus went.
    native_->deactivationCheck.setSingleShot(true);
    QObject::connect(&native_->deactivationCheck, &QTimer::timeout, &native_->app, [this] { CheckDeactivation(); });
    QObject::connect(&native_->app, &QGuiApplication::applicationStateChanged, &native_->app, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) native_->deactivationCheck.stop();
        else if (s == Qt::ApplicationInactive) native_->deactivationCheck.start(50);
    });
}

void TApplication::CheckDeactivation() {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) return;
    switch (FocusHolder()) {
    case TFocusHolder::Us:
        return;  // the focus-in is on its way
    case TFocusHolder::Nobody:
        // Nobody took the focus: it goes back to our window, and we keep
        // looking until one of ours has it or another application takes it.
        if (HandFocusBack()) native_->deactivationCheck.start(100);
        return;
    case TFocusHolder::OtherApplication:
    case TFocusHolder::Unknown:
        if (OnDeactivate) RunHandler([this] { OnDeactivate(this); });
        return;
    }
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

void TApplication::HandleMessage() { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); }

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

void TForm::ApplyWindowFlags() {
    // A dialog of the application is transient: Qt names the application's
    // group leader in WM_TRANSIENT_FOR, since the main form it belongs to
    // may be a window the window manager does not manage.
    const Qt::WindowFlags framed = (ownedByApplication_ || border_ == TFormBorderStyle::bsDialog ? Qt::Dialog : Qt::Window) |
                                   Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    Qt::WindowFlags f;
    switch (border_) {
    case TFormBorderStyle::bsNone:
        f = (showInTaskbar_ ? Qt::Window : Qt::Tool) | Qt::FramelessWindowHint;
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
    if (unmanaged_) f |= Qt::BypassWindowManagerHint;
    const bool wasVisible = Widget()->isVisible();
    Widget()->setWindowFlags(f);
    if (wasVisible) Widget()->show();
}

void TForm::PrepareNativeWindow() {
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
    if (unmanaged_ && TakeInputFocus(Widget()->windowHandle())) return;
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
