// The Options dialog's check box that installs or removes the wave-mapper
// hook driver, so that the sound effects and visualisations reach the sound
// of players that hand it straight to the system.
#pragma once

namespace zul::options {

inline constexpr char kHookCheckBoxCaption[] = "Enable SF&X and Vis. for Real Audio and Windows Media";

enum class HookChange { None, Installed, InstallFailed, Removed, RemoveFailed };

// Applies the box's state when it differs from the installation: a checked
// box installs (the installer's codes 0, installed, and 2, already installed,
// are success), an unchecked box removes. Engine: IsHookInstalled,
// InstallHook and RemoveHook of the effects engine.
template <class Engine> HookChange ApplyHookCheckBox(Engine& engine, bool checked) {
    if (checked == engine.IsHookInstalled()) return HookChange::None;
    if (checked) {
        const int code = engine.InstallHook();
        return code == 0 || code == 2 ? HookChange::Installed : HookChange::InstallFailed;
    }
    return engine.RemoveHook() ? HookChange::Removed : HookChange::RemoveFailed;
}

} // namespace zul::options
