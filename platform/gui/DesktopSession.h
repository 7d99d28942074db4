#pragma once
// Fitting the program into the user's desktop session; call once, right
// after the application object is made and before any window exists.
//
// Docks, task switchers and panels match windows to the installed desktop
// entry by name: the Wayland app_id comes from the desktop file name, the
// class part of the X11 WM_CLASS from the application name, so both are set
// to the entry's name. On native Wayland, where the compositor and not the
// program places windows, one line on stderr says why the bar does not
// slide in from the screen edge.
void AdaptToDesktopSession();

// The installed desktop entry's name, without ".desktop".
inline constexpr char kDesktopEntryName[] = "com.varnell.Vuvuviro";
