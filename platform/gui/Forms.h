#pragma once
// The application object and forms.
#include <functional>
#include <memory>

#include "platform/gui/Controls.h"

class TForm;

class TApplication : public TComponent {
public:
    // Creates the toolkit's application; one per process.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const AnsiString& Title() const { return title_; }
    void SetTitle(const AnsiString& title);

    // Creates a form owned by the application; the first one is the main
    // form, the others are its dialogs.
    template <class F>
    void CreateForm(F*& ref) {
        ref = new F(this);
        if (!mainForm_) mainForm_ = ref;
        else ref->SetOwnedByApplication();
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Minimising hides the main form; the application's own window then
    // stands for the program in the taskbar, unless a tray icon does
    // (SetShownInTray). Restoring hides that entry and shows the main form.
    // The user restoring the entry from the taskbar restores the application.
    void Minimize();
    void Restore();
    bool Minimized() const { return minimized_; }
    // True while a tray icon in a tray host stands for the program.
    void SetShownInTray(bool on);
    bool TaskbarEntryShown() const;

    // Handles the events that are pending and returns.
    void ProcessMessages();
    // Waits for the next event and handles it (and any others pending).
    void HandleMessage();

    // The default handling of an Exception that escaped an event handler:
    // OnException when assigned, else a message box with the message.
    void ShowException(const Exception& e);
    std::function<void(TObject* sender, const Exception& e)> OnException;

    // For tests that run several program lifetimes in one process: clears
    // the terminated and minimised states.
    void BeginNewRun() {
        terminated_ = false;
        minimized_ = false;
    }
    // Layer-internal: a form is going away.
    void FormDestroyed(TForm* form) {
        if (mainForm_ == form) mainForm_ = nullptr;
    }

    // Another application took the focus. Focus that merely leaves (a
    // dialog closing, the window manager parking it nowhere) is handed back
    // to the application's own window and is no deactivation. Where nobody
    // can say where it went (native Wayland; XWayland, where a native
    // Wayland program's window is no X window), a loss as one of our windows
    // comes or goes is taken for the focus moving among ours, any other for
    // another application taking it.
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;

private:
    void CheckDeactivation();
    bool HandFocusBack();
    void UpdateTaskbarEntry();
    struct Native;
    std::unique_ptr<Native> native_;
    AnsiString title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool minimized_ = false;
    bool shownInTray_ = false;
};

extern TApplication* Application;

enum class TFormBorderStyle { bsNone, bsSingle, bsDialog };
enum class TFormPosition { poDesigned, poScreenCenter };
// The buttons of a bsSingle frame; a bsDialog frame has the close box only.
enum TBorderIcons : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void Show();
    void Hide();
    // Shows the form application-modal and returns when it has closed.
    void ShowModal();
    // Asks OnCloseQuery, then hides; closing the main form ends the loop.
    void Close();

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    // The size is fixed: no border style lets the user resize the form.
    void SetClientSize(int width, int height);
    void SetBounds(int left, int top, int width, int height) override;
    void SetColor(TColor color);

    // Framed forms also tell the window manager they cannot be resized.
    void SetBorderStyle(TFormBorderStyle style);
    void SetBorderIcons(unsigned icons);
    void SetStayOnTop(bool on);
    // Kept out of the taskbar and pager.
    void SetShowInTaskbar(bool on);
    // The window manager leaves the form alone: it neither frames, places,
    // stacks nor focuses it (an override-redirect window on X11). The form
    // stands exactly where it is put, and Activate gives it the focus
    // itself. For a borderless form that moves itself, such as a bar that
    // slides in from beyond the screen edge, which window managers would
    // otherwise pull back into view. Where no window can stay unmanaged and
    // keep the focus (native Wayland; the X window managers of sway and
    // weston) the form is a normal window, placed by the compositor.
    void SetUnmanaged(bool on);
    // A dialog of the application (set by CreateForm for every form after
    // the main one): transient for the application's window group, so the
    // window manager keeps it above the application's other windows and
    // gives it no taskbar entry of its own.
    void SetOwnedByApplication();
    void SetPosition(TFormPosition position) { position_ = position; }
    bool Modal() const { return modal_; }

    // Brings the window to the front and gives it the focus.
    void Activate();
    // True while the form's window holds the keyboard focus.
    bool Active() const;

    bool KeyPreview = false;
    std::function<void(TObject* sender, char& key)> OnKeyPress;
    std::function<void(TObject* sender, bool& canClose)> OnCloseQuery;
    TNotifyEvent OnShow;

    // Layer-internal: called by the native window.
    void NativeShown();
    bool NativeKeyPreview(char key);
    void NativeMinimized();

private:
    void ApplyWindowFlags();
    void PrepareNativeWindow();
    void HandFocusToMainForm();
    AnsiString caption_;
    TFormBorderStyle border_ = TFormBorderStyle::bsSingle;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool Unmanaged() const;
    bool unmanaged_ = false;          // asked for
    bool unmanagedHonoured_ = false;  // possible here (settled with the native window)
    bool nativeWindowMade_ = false;
    bool ownedByApplication_ = false;
    TFormPosition position_ = TFormPosition::poDesigned;
    bool stayOnTop_ = false;
    bool showInTaskbar_ = true;
    bool modal_ = false;
    bool centred_ = false;
    struct ModalLoop;
    ModalLoop* modalLoop_ = nullptr;
};
