// SPDX-License-Identifier: GPL-3.0-or-later
// The early warnings: their [Watch] settings read at start and after the
// settings dialog, and "Связь", the link's health.

#include "ui/window/main_window.h"

#include "core/settings/section_reader.h"
#include "core/watch/watch_settings.h"
#include "platform/common/text_conversion.h"
#include "ui/common/user_dialogs.h"
#include "ui/link/link_health_dialog.h"

namespace incubator {

void TForm1::restoreWatch(const IniFile& ini)
{
    const StoredWatch stored = readWatchSettings(ini);
    if (!stored.refusedKeys.empty()) setStatusText(text(refusedKeysText("Watch", stored.refusedKeys)));
    pipeline_.setWatch(stored.settings);
}

void TForm1::NLinkHealthClick()
{
    LinkHealthDialog dialog([this] { return pipeline_.linkHealth(); }, pipeline_.watch().settings().lineNoisePercent,
                            this);
    env_.dialogs->runDialog(dialog);
}

}  // namespace incubator
