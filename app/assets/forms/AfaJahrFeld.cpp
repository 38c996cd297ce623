/*
 * Wires a lookup edit to the fiscal-year records and their list. The edit's handlers share one
 * TJahrFeld through a shared pointer, so the functions in it are asked anew at each event.
 * Choosing or leaving the edit ends in one shared step, which either hands a freshly loaded year
 * to the caller or puts back the text of the year shown before.
 */
#include "app/assets/forms/AfaJahrFeld.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FBuchungsjahrB.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"

namespace AfaFenster {

std::unique_ptr<TBuchungsjahr> JahrZuBis(TDateTime bis)
{
    // The index number and the key come from the same call and must be set together. A status
    // other than 0 gives a null pointer, so callers have to test the result.
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, bis);
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4, 9});
    bj->GetPB()->SetKeyNo(k);
    bj->GetPB()->keyBuffer() = key;
    bj->GetPB()->Curr();
    return bj->GetPB()->status() == 0 ? std::move(bj) : nullptr;
}

void JahrZeigen(TMkSpeedEdit* edit, TBuchungsjahr* bj)
{
    edit->setText(TBuchungsjahr::LBuchungsjahrVonBis(bj));
    // Remembered after the text is set, so it is the new text that counts as known.
    edit->RememberText();
}

void JahrFeldEinrichten(TFormBase* form, TMkSpeedEdit* edit, TJahrFeld feld)
{
    // The handlers outlive this call, so they hold the settings jointly; the last one to go frees
    // them.
    auto f = std::make_shared<TJahrFeld>(std::move(feld));
    edit->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBuchungsjahr::StaticClass(); };
    edit->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBuchungsjahrB>(); };
    edit->onGetKey = [f](QObject*, int8_t& k, TKeyBuffer& key) { TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, f->startBis()); };
    edit->onInitBrowser = [f](QObject*, TFormBaseBrowse* b) {
        auto* liste = dynamic_cast<TFormCustomBrowse*>(b);
        if (!liste || !f->filter)
            return;
        // The filter already on the list is captured before it is replaced and runs first. A row
        // it hides stays hidden, and a record that is no fiscal year is hidden too.
        liste->fiStandard->onFilter = [f, vorher = liste->fiStandard->onFilter](TObject* sender, TObject* instance, bool& displayIf) {
            if (vorher)
                vorher(sender, instance, displayIf);
            auto* bj = dynamic_cast<TBaseBuchungsjahr*>(instance);
            displayIf = displayIf && bj && f->filter(*bj);
        };
    };
    // A year counts as chosen only if the list returns a record and that record can be loaded
    // again by its ID. The caller then owns this new record; the edit's text is not written on
    // that path, so gewaehlt has to see to it.
    const auto waehlen = [f, edit] {
        if (edit->SelectRecord(srSelectCombo))
            if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(edit->SelectedRecord()))
                if (auto neu = std::unique_ptr<TBuchungsjahr>(static_cast<TBuchungsjahr*>(StammRecordZuID(TBuchungsjahr::StaticClass(), bj->fID).release()))) {
                    f->gewaehlt(std::move(neu));
                    return;
                }
        // Without a choice the edit shows the year it had.
        JahrZeigen(edit, f->gezeigt());
    };
    edit->onSelect = TNotifyEvent(form, form, [form, waehlen](QObject*) { Application().Guard(form, waehlen); });
    // The edit shows the chosen year; other text is no key, it opens the list.
    edit->OnExit = TNotifyEvent(form, form, [form, f, edit, waehlen](QObject*) {
        Application().Guard(form, [f, edit, waehlen] {
            if (edit->text() != TBuchungsjahr::LBuchungsjahrVonBis(f->gezeigt()))
                waehlen();
        });
    });
}

} // namespace AfaFenster
