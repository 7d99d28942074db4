/*
 * Constructs the component, opens URLs through the platform's external opener and registers TVHTML
 * on its palette page.
 */
#include "components/Vhtml/Vhtml.h"

#include "platform/browser/UrlOpener.h"

TVHTML::TVHTML(TComponent* owner) : TComponent(owner) {}

void TVHTML::CallExternUrl(const AnsiString& url) { OpenUrlExternally(url); }

namespace Vhtml {

void Register() { RegisterComponents("Varnell", {"TVHTML"}); }

}  // namespace Vhtml
