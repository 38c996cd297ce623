/*
 * Puts the presets behind the list's inherited filter, so a line appears only when that filter and
 * Zeigen both accept it. The presets are read on each filter run, not copied at construction.
 * Opening a line depends on a class slot that starts empty, which ShowDetail checks before the
 * base class takes over.
 */
#include "app/masterdata/FUVADetailB.h"

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlUVA.h"

#include "base/records/SSMkAccDD.h"

TFormClass& TfmUVADetailB::DetailKlasse()
{
    static TFormClass klasse;
    return klasse;
}

TfmUVADetailB::TfmUVADetailB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmUVADetailB"));
    setWindowTitle(QStringLiteral("UVA-Detail"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TUVADetail::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Steuerart"), 60, taLeftJustify, QStringLiteral("Steuer_Art_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 300, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* d = static_cast<TUVADetail*>(static_cast<TRecord*>(instance));
        // Column 2 follows from the order of the AddColumn calls above; a column inserted before
        // it shifts the index. An ID of -1 means no tax kind and shows blank.
        if (col == 2)
            text = d->fSteuer_Art_ID == -1 ? QString() : TUVADetail::SteuerArtShort(d->LSteuer_Art_Nr());
    });
    lvData->Loaded();
    // Kept before the handler is replaced, otherwise the inherited filtering would be lost.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* d = dynamic_cast<TBaseUVADetail*>(instance); displayIf && d)
            displayIf = Zeigen(d);
    };
    resize(520, 380);
}

bool TfmUVADetailB::Zeigen(TBaseUVADetail* detail) const
{
    // fNation is already trimmed and upper case, so " at" in a line matches the preset "AT".
    if (!fNation.isEmpty() && detail->LNation_Code().trimmed().toUpper() != fNation)
        return false;
    // An unset preset lets everything pass; once set, it drops lines without a kind (-1).
    if (fMwstArt && (detail->fMwst_Art_ID == -1 || detail->LMwst_Art_Nr() != *fMwstArt))
        return false;
    if (fSteuerart && (detail->fSteuer_Art_ID == -1 || detail->LSteuer_Art_Nr() != *fSteuerart))
        return false;
    if (fNurSonstige && !static_cast<TUVADetail*>(detail)->LIstSonstigeSteuerbare())
        return false;
    return !fZusatz || fZusatz(detail);
}

int TfmUVADetailB::ShowDetail(TDetailMode mode)
{
    return DetailVorhanden(this, QStringLiteral("UVA-Detail")) ? TFormCustomBrowse::ShowDetail(mode) : int(mrCancel);
}
