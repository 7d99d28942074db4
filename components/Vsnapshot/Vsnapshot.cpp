#include "components/Vsnapshot/Vsnapshot.h"

#include <utility>

#include "platform/gui/Forms.h"
#include "platform/jpeg/FormPixels.h"
#include "platform/jpeg/JPEG.h"

namespace Vsnapshot {
void Register() { RegisterComponents("Varnell", {"TVSnapShot"}); }
}  // namespace Vsnapshot

void TVSnapShot::SaveToJPEGFile(int quality, const AnsiString& fileName, TForm* form, TControl* control, int dx,
                                int dy) {
    const int left = control->Left() + dx;
    const int top = control->Top() + dy;
    // What the form's canvas holds in the control's rectangle, rendered now
    // straight into a picture of the control's size, which the JPEG image
    // then takes over: no hidden picture control, whose widget and canvas
    // would only add copies of the pixels.
    TBitmap pixels = FormPixels(*form, Rect(left, top, left + control->Width(), top + control->Height()));

    TJPEGImage jpeg;
    try {
        jpeg.SetProgressiveDisplay(false);
        jpeg.Assign(std::move(pixels));
        jpeg.SetCompressionQuality(quality);
        jpeg.Compress();
        jpeg.SaveToFile(fileName);
    } catch (const Exception&) {
        // Swallowed on purpose: the snapshot is best effort and reports nothing.
    }
}
