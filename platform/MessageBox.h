#pragma once
// The blocking error box. The text also goes to stderr, so a run without a display (or a box
// nobody can see) still leaves the reason behind.

#include <functional>
#include <string>

namespace tessera::platform {

class Window;

// Receives what would be shown, in UTF-8, and whether the box would have had an owner.
using MessageBoxHook = std::function<void(const std::string& text, const std::string& caption, bool owned)>;

// Shows the box and waits until it is dismissed. The box belongs to the owner while that window
// still exists; otherwise it stands alone.
void ShowMessageBox(const Window* owner, const std::wstring& text, const std::wstring& caption);
// The same with UTF-8 texts (for narrow texts already converted from Shift-JIS).
void ShowMessageBoxUtf8(const Window* owner, const std::string& text, const std::string& caption);

// The box's text on stderr alone, as the box writes it, where no box can be shown (no display).
void WriteMessageBoxText(const std::wstring& text, const std::wstring& caption);

// Replaces the real box (tests); an empty hook restores it. Returns the hook it replaced.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

} // namespace tessera::platform
