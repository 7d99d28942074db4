/*
 * Holds one process-wide folder chooser, a Qt directory dialog by default, which SetFolderChooser
 * can replace with any other IFolderChooser.
 */
#include "platform/dialogs/FolderChooser.h"

#include <QFileDialog>
#include <QString>

#include "platform/gui/Controls.h"

namespace {
class DesktopFolderChooser : public IFolderChooser {
public:
    AnsiString ChooseFolder(const AnsiString& startFolder, const AnsiString& title, TWinControl* owner) override {
        // The dialog is parented to the owner's top-level window so it stays over it; with no
        // owner it has no parent.
        QWidget* parent = owner ? owner->Widget()->window() : nullptr;
        const QString chosen = QFileDialog::getExistingDirectory(
            parent, QString::fromStdString(title), QString::fromStdString(startFolder), QFileDialog::ShowDirsOnly);
        return chosen.toStdString();
    }
};

DesktopFolderChooser desktopChooser;
IFolderChooser* current = &desktopChooser;
}  // namespace

IFolderChooser& FolderChooser() { return *current; }

// Null restores the Qt dialog, so `current` is never null.
void SetFolderChooser(IFolderChooser* chooser) { current = chooser ? chooser : &desktopChooser; }
