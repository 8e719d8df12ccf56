// SPDX-License-Identifier: GPL-3.0-or-later
// The batch ("Партия" menu): its dialog, its end, and the batch read at start.
// What the file keeps is what runs: a batch the file refuses is not applied.

#include "ui/window/main_window.h"

#include "core/batch/batch_settings.h"
#include "core/settings/section_reader.h"
#include "core/batch/batch_stand.h"
#include "platform/common/text_conversion.h"
#include "ui/batch/batch_dialog.h"
#include "ui/common/user_dialogs.h"
#include "ui/window/sample_consumers.h"

namespace incubator {

void TForm1::NNewBatchClick() { editBatch(newBatch(speciesTable().front().name, env_.clock())); }

// The running batch, or a new one when none runs.
void TForm1::NBatchClick()
{
    const BatchSettings& running = pipeline_.batch().settings();
    editBatch(running.running() ? running : newBatch(running.species, env_.clock()));
}

// A finished batch stays in its day files; its phase rules stop.
void TForm1::NEndBatchClick()
{
    const BatchSettings& running = pipeline_.batch().settings();
    if (!running.running()) {
        env_.dialogs->showMessage(this, QStringLiteral("Партии нет."));
        return;
    }
    const QString question = QStringLiteral("Завершить партию: %1?\nПороги и тревоги партии перестанут действовать.")
                                 .arg(text(batchDescription(running)));
    if (env_.dialogs->ask(this, QStringLiteral("Завершить партию"), question, false) != UserDialogs::Answer::Yes) return;
    BatchSettings finished = running;
    finished.active = false;
    storeBatch(finished);
}

void TForm1::editBatch(const BatchSettings& preset)
{
    BatchDialog dialog(preset, env_.clock(), this);
    if (env_.dialogs->runDialog(dialog)) storeBatch(dialog.settings());
}

void TForm1::storeBatch(const BatchSettings& batch)
{
    try {
        IniFile ini(env_.configPath);
        ini.writeEntries(batchEntries(batch));
    } catch (const std::exception& error) {
        reportError(error);
        return;
    }
    pipeline_.setBatch(batch);
    batchLine_->showDetails(pipeline_.batch());
}

void TForm1::restoreBatch(const IniFile& ini)
{
    const StoredBatch stored = readBatchSettings(ini);
    if (!stored.refusedKeys.empty()) setStatusText(text(refusedKeysText("Batch", stored.refusedKeys)));
    pipeline_.setBatch(stored.settings);
    batchLine_->showDetails(pipeline_.batch());
}

void TForm1::batchClockTick()
{
    pipeline_.clockTick();
    batchLine_->showDetails(pipeline_.batch());
}

}  // namespace incubator
