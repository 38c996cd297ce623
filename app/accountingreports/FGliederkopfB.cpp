/*
 * Shows the structure keys that directly follow one head, and nothing while no head is set. The
 * constructor narrows the list's filter to that head, IndexName leaves one sort order, and
 * SetVorgaenger stores the head and moves the list to it.
 */
#include "app/accountingreports/FGliederkopfB.h"

#include "datamodel/records/DMandantKlKore.h"

#include "base/records/SSMkAccRecord.h"

#include <limits>

TfmGliederkopfB::TfmGliederkopfB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmGliederkopfB"));
    setWindowTitle(QStringLiteral("Untergliederungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGliederschluessel::StaticClass());
    lvData->AddColumn(QStringLiteral("Kurzbezeichnung"), 160, taLeftJustify, QStringLiteral("Kurzbezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 360, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    // The filter already installed is kept and runs first; the head test only narrows what it lets
    // through.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* k = dynamic_cast<TBaseGliederschluessel*>(instance); displayIf && k)
            displayIf = fVorgaenger != 0 && k->fVorgaenger == fVorgaenger;
    };
}

void TfmGliederkopfB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // Only the order of the successors by their position under the head.
    int8_t k = 0;
    TKeyBuffer key {};
    // Called only for the key number it writes to k; the zeros do not matter.
    TBaseGliederschluessel::MakeKeyVorgaengerSortierungID(k, key, 0, 0, 0);
    skip = keyNo != k;
    isDefault = keyNo == k;
}

void TfmGliederkopfB::SetVorgaenger(int32_t kopfID)
{
    fVorgaenger = kopfID;
    int8_t k = 0;
    TKeyBuffer key {};
    // The smallest position sorts before each successor, so the list starts at the head's first
    // one.
    TBaseGliederschluessel::MakeKeyVorgaengerSortierungID(k, key, kopfID, std::numeric_limits<int32_t>::min(), 0);
    SetKeyNo(k);
    SetKeyBuffer(key);
}
