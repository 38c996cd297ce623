/*
 * Asks for a fiscal year and an asset account and keeps each answer as a record owned by the
 * dialog, without writing anything itself. The year edit works through callbacks given to the
 * shared year field: they name the start position, admit or reject a year and take over the chosen
 * one. The account edit opens the filtered account list, and both of its events end in one method
 * that copies the selected record. AfaManager has to be set by the time the dialog is shown,
 * because without it no year passes the check.
 */
#include "app/assets/forms/FAfaUmbuchenBuchungsjahr.h"

#include "app/assets/AfaManager.h"
#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/assets/forms/AfaJahrFeld.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

template <class R>
std::unique_ptr<R> perID(int32_t id)
{
    // Ownership moves from the base pointer to the typed one, and an empty result stays null. The
    // cast is unchecked and holds because the class asked for is R's own.
    return std::unique_ptr<R>(static_cast<R*>(StammRecordZuID(R::StaticClass(), id).release()));
}

// The live year records of the asset's first category.
template <class F>
void jahreDerErstenKategorie(const TAfaManager* m, F f)
{
    // Without a manager or a category f is not called at all, so a caller has to preset its
    // result.
    if (!m || m->AnlagegutKategCount() == 0)
        return;
    TAfaAnlagegutKategMgr* k = m->AnlagegutKateg(0);
    for (int i = 0; i < k->AnlagegutBewegungCount(); ++i) {
        TAfaAnlagegutBewMgr* j = k->LAnlagegutBewegung(i);
        // Years marked for removal and movements without a fiscal year are passed over. f returns
        // false to end the walk early.
        if (j->DataMode != dmRemove && j->Buchungsjahr() && !f(*j->Buchungsjahr()))
            return;
    }
}

} // namespace

void AfaSachkontoKey(const QString& nr, int8_t& keyNo, TKeyBuffer& keyBuffer)
{
    // The key of an empty number is written first, so each early way out leaves a usable start
    // key.
    TBaseSachkonto::MakeKeyKontonummer(keyNo, keyBuffer, QString());
    const QString n = nr.trimmed().toUpper();
    if (n.isEmpty())
        return;
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    // The lookup uses a key of its own; the caller's key is replaced only once the record found
    // bears exactly the typed number and is an asset account.
    TBaseSachkonto::MakeKeyKontonummer(k, key, n);
    s.GetPB()->SetKeyNo(k);
    s.GetPB()->keyBuffer() = key;
    s.GetPB()->Curr();
    // A missing account is no error: the list opens at its start.
    if (s.GetPB()->status() == 0 && s.LKtonr().trimmed().toUpper() == n && s.IstAnlagegutSachkonto()) {
        keyNo = k;
        keyBuffer = key;
    }
}

TfmAFASachkontoB::TfmAFASachkontoB(QWidget* owner) : TfmSachkontoB(owner)
{
    setObjectName(QStringLiteral("fmAFASachkontoB"));
    setWindowTitle(QStringLiteral("AFA-Sachkonten"));
    // The earlier filter is captured and runs first, so this one can only narrow the list: what
    // was rejected before stays rejected, and a record that is no TSachkonto is dropped.
    fiStandard->onFilter = [vorher = fiStandard->onFilter](TObject* sender, TObject* instance, bool& displayIf) {
        if (vorher)
            vorher(sender, instance, displayIf);
        if (!displayIf)
            return;
        auto* s = dynamic_cast<TSachkonto*>(instance);
        displayIf = s && s->IstAnlagegutSachkonto();
    };
}

TfmAfaUmbuchenBuchungsjahr::TfmAfaUmbuchenBuchungsjahr(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAfaUmbuchenBuchungsjahr"));
    SetCaption(QStringLiteral("Anlagegut umbuchen"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    haupt->addLayout(f);

    edBuchungsjahr = new TMkSpeedEdit(this);
    edBuchungsjahr->setObjectName(QStringLiteral("edBuchungsjahr"));
    f->addRow(QStringLiteral("Buchungsjahr:"), edBuchungsjahr);
    AfaFenster::TJahrFeld jahr;
    jahr.startBis = [this] { return startBis(); };
    jahr.filter = [this](const TBaseBuchungsjahr& bj) { return JahrErlaubt(bj); };
    jahr.gewaehlt = [this](std::unique_ptr<TBuchungsjahr> bj) {
        fBuchungsjahr = std::move(bj);
        AfaFenster::JahrZeigen(edBuchungsjahr, fBuchungsjahr.get());
    };
    jahr.gezeigt = [this] { return fBuchungsjahr.get(); };
    AfaFenster::JahrFeldEinrichten(this, edBuchungsjahr, std::move(jahr));

    auto* zeile = new QWidget(this);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edSachkonto = new TMkSpeedEdit(zeile);
    edSachkonto->setObjectName(QStringLiteral("edSachkonto"));
    edSachkonto->setMaxLength(12);
    edSachkonto->setMaximumWidth(130);
    lbSachkontoBezeichnung = new QLabel(zeile);
    lbSachkontoBezeichnung->setObjectName(QStringLiteral("lbSachkontoBezeichnung"));
    hl->addWidget(edSachkonto);
    hl->addWidget(lbSachkontoBezeichnung, 1);
    auto* l = new QLabel(QStringLiteral("Sachkonto:"), this);
    l->setBuddy(edSachkonto);
    f->addRow(l, zeile);
    edSachkonto->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TSachkonto::StaticClass(); };
    edSachkonto->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmAFASachkontoB>(); };
    edSachkonto->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) { AfaSachkontoKey(edSachkonto->text(), k, key); };
    // Choosing from the list and leaving the edit take the same route: the edit settles its record
    // first, because sachkontoUebernehmen then reads SelectedRecord.
    edSachkonto->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        Application().Guard(this, [this] {
            edSachkonto->SelectRecord(srSelectCombo);
            sachkontoUebernehmen();
        });
    });
    edSachkonto->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        Application().Guard(this, [this] {
            edSachkonto->UpdateRecord(srSelectCombo);
            sachkontoUebernehmen();
        });
    });

    AfaFenster::OkAbbrechen(this, haupt, QStringLiteral("&OK"), nbOK, nbCancel);
    // The dialog only asks: OK closes it (in a new-record mode it would start over).
    SetMode(dmChange);
    activeControls->activeAtNew = edBuchungsjahr;
    activeControls->activeAtChange = edBuchungsjahr;
    resize(460, 130);
}

TfmAfaUmbuchenBuchungsjahr::~TfmAfaUmbuchenBuchungsjahr() = default;

void TfmAfaUmbuchenBuchungsjahr::FormShow()
{
    TFormBaseDetail::FormShow();
    // startBis is evaluated before the old record is replaced, so a year chosen earlier is looked
    // up again by its own end.
    fBuchungsjahr = AfaFenster::JahrZuBis(startBis());
    AfaFenster::JahrZeigen(edBuchungsjahr, fBuchungsjahr.get());
    if (CanFocus(edBuchungsjahr))
        edBuchungsjahr->setFocus();
}

bool TfmAfaUmbuchenBuchungsjahr::JahrErlaubt(const TBaseBuchungsjahr& bj) const
{
    const TDateTime bis = bj.LBis_Datum();
    bool hatJahr = false;
    jahreDerErstenKategorie(AfaManager, [&](TBuchungsjahr& j) {
        // Years are matched by their end and not by ID, and the walk stops at the first match.
        hatJahr = j.LBis_Datum() == bis;
        return !hatJahr;
    });
    if (!hatJahr)
        return false;
    // The manager exists here, since without one hatJahr stays false. An investment acquired on
    // the last day itself still passes.
    for (auto& z : AfaManager->Zusatzinvestitionsliste())
        if (z->Anlagegut()->LAnschaffungsdatum() > bis)
            return false;
    return true;
}

TDateTime TfmAfaUmbuchenBuchungsjahr::startBis() const
{
    if (fBuchungsjahr && fBuchungsjahr->fID != 0)
        return fBuchungsjahr->LBis_Datum();
    TDateTime bis = NullDateTime;
    const int32_t aktuell = AktBuchungsJahr ? AktBuchungsJahr->fID : 0;
    // The first live year fills bis, and the current one overwrites it and ends the walk. With
    // year IDs 5, 6, 7 and current 6 the end of 6 is returned; with current 9 the end of 5
    // remains.
    jahreDerErstenKategorie(AfaManager, [&](TBuchungsjahr& j) {
        if (bis == NullDateTime || j.fID == aktuell)
            bis = j.LBis_Datum();
        return j.fID != aktuell;
    });
    return bis;
}

void TfmAfaUmbuchenBuchungsjahr::sachkontoUebernehmen()
{
    auto* s = dynamic_cast<TBaseSachkonto*>(edSachkonto->SelectedRecord());
    // An emptied text means no account, even while the edit still holds a selected record.
    // Otherwise the account is read anew by ID, so the dialog does not depend on the edit's
    // record.
    fSachkonto = s && !edSachkonto->text().trimmed().isEmpty() ? perID<TSachkonto>(s->fID) : nullptr;
    if (fSachkonto)
        edSachkonto->setText(fSachkonto->LKtonr().trimmed());
    lbSachkontoBezeichnung->setText(fSachkonto ? fSachkonto->LBezeichnung().trimmed() : QString());
}
