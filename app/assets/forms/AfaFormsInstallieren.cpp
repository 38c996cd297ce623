/*
 * Ties the fixed-asset windows to the main menu and to booking entry, and holds helpers for
 * building and opening them. Installieren files lambdas under command names in
 * FMainFibuModulBefehle and sets two callbacks in BuchenDAnschluesse; Entfernen clears both again,
 * so a command added to one belongs in the other. The callbacks pass on only a movement's ID, and
 * the movement is read again by it before anything is decided or shown. The helpers read the
 * client's currencies and settings from globals, which they check for null first.
 */
#include "app/assets/forms/AfaFormsInstallieren.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/forms/AfaDruck.h"
#include "app/assets/forms/FAfaBuchen.h"
#include "app/assets/forms/FAfaEinstellungenD.h"
#include "app/assets/forms/FAFAKategorie.h"
#include "app/assets/forms/FAfaUmbuchenBuchungsjahr.h"
#include "app/assets/forms/FAnlageGruppe.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/booking/dialog/FBuchenDQuick.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBaseDetail.h"
#include "base/forms/FormBaseUtils.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace {
const QString kVerwalten = QStringLiteral("miAnlagenbuchhaltungAnlagegueterverwalten");
const QString kKategorien = QStringLiteral("miAnlagenbuchhaltungStammdatenKategorien");
// Only a prefix: the hierarchy number is appended, so the commands run from miAnlagegruppen1 to
// miAnlagegruppen4.
const QString kGruppen = QStringLiteral("miAnlagegruppen");
const QString kAfaBuchen = QStringLiteral("acAbschreibungVerbuchen");
const QString kEinstellungen = QStringLiteral("acAFAEinsgtellungen");

// Reads one movement by its ID into a record the caller owns. Any status other than 0 after the
// read gives null, so callers test the pointer and never see a half-filled record.
std::unique_ptr<TKontoBewegung> bewegung(int32_t id)
{
    auto kb = std::make_unique<TKontoBewegung>();
    kb->GetPB()->SetStatusFilter({4, 9});
    kb->SetKeyID(id);
    kb->GetPB()->Curr();
    if (kb->GetPB()->status() != 0)
        return nullptr;
    return kb;
}
} // namespace

namespace AfaFenster {

void Installieren()
{
    FMainFibuModulBefehle().insert(kVerwalten, [](TfmMainFibu* main) { AnlagegueterVerwalten(main); });
    FMainFibuModulBefehle().insert(kKategorien, [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmAFAKategorieB>(), main);
    });
    // One list per hierarchy, below its root; an open one comes to the front.
    for (int h = 1; h <= 4; ++h)
        FMainFibuModulBefehle().insert(kGruppen + QString::number(h), [h](TfmMainFibu* main) {
            // h is captured by value because the command runs long after the loop has ended. The
            // first lambda decides whether an open window already serves this hierarchy, the
            // second prepares a list for it: with h = 3, a list open for hierarchy 2 does not
            // match.
            TFormBaseRecycler::CreateOrShowMDIChild(
                TFormClass::Of<TfmAnlageGruppeB>(), main,
                [h](TFormBase* f) {
                    // The cast yields null for a form of another class, which then counts as no
                    // match.
                    auto* b = qobject_cast<TfmAnlageGruppeB*>(f);
                    return b && b->KategorieNummer() == h;
                },
                [h](TFormBase* f) {
                    auto* b = static_cast<TfmAnlageGruppeB*>(f);
                    std::unique_ptr<TAnlageGruppe> wurzel = TAnlageGruppe::CreateRoot(h);
                    b->SVorgaenger(wurzel.get());
                    b->SKategorieNummer(h);
                    // Comes after the root and the hierarchy number are set, so that the filter is
                    // initialised with both in place.
                    b->InitFilter();
                });
        });
    FMainFibuModulBefehle().insert(kAfaBuchen, [](TfmMainFibu*) { AbschreibungenVerbuchen(); });
    FMainFibuModulBefehle().insert(kEinstellungen, [](TfmMainFibu*) { AfaEinstellungenBearbeiten(); });
    // The category list's quick search takes the typed text as the code.
    RegisterSpeedSelectKey(TFormClass::Of<TfmAFAKategorieB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseAFAKategorie::MakeKeyCode(k, key, t.trimmed().toInt()); });
    // The asset-account list opens at a typed asset account, else at its start.
    RegisterSpeedSelectKey(TFormClass::Of<TfmAFASachkontoB>(), AfaSachkontoKey);
    AfaDruck::Installieren();
    // Booking entry offers the asset window for the purchases of a voucher just posted.
    BuchenDAnschluesse().AnlagegutAnwendbar = [](TBaseKontoBewegung& m, const QString& afaKontoFilter) {
        const auto kb = bewegung(m.fID);
        // A movement that cannot be read answers false without the supplier filter being asked;
        // for one that was found, the filter has the last word through this variable.
        bool zeigen = kb != nullptr;
        if (kb)
            TfmAnlagegutBuchen::IntLieferantenFilter(*kb, afaKontoFilter, false, zeigen);
        return zeigen;
    };
    BuchenDAnschluesse().AnlagegutErfassen = [](TBaseKontoBewegung& m, bool aendern) { AnlagegutZuBewegung(m.fID, aendern); };
}

void AbschreibungenVerbuchen()
{
    // With the window already open, neither the settings nor the cost split are checked again.
    if (TfmAfaBuchen::Offen()) {
        TfmAfaBuchen::OeffnenOderZeigen();
        return;
    }
    // A lambda because the check runs twice, before and after the settings dialog. Without a
    // settings record all three messages are listed.
    const auto fehlend = [] {
        QStringList f;
        if (!MandantDivEinstellung || MandantDivEinstellung->LDefaultAfaAbschreibungsKontoGWG_ID() == 0)
            f << QStringLiteral("Abschreibungskonto für GWG fehlt in den AfA-Einstellungen!");
        if (!MandantDivEinstellung || MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID() == 0)
            f << QStringLiteral("Abschreibungskonto fehlt in den AfA-Einstellungen!");
        if (!MandantDivEinstellung || MandantDivEinstellung->LAfaBuchungsBelegart_ID() == 0)
            f << QStringLiteral("Belegart für AfA-Buchungen fehlt in den AfA-Einstellungen!");
        return f;
    };
    if (const QStringList f = fehlend(); !f.isEmpty()) {
        TFormBase::VtlMessageDlg(f.join(QStringLiteral("\r\n")), mtError, mbOKOnly, 0);
        AfaEinstellungenBearbeiten();
        // Looks at the settings afresh after the dialog; if one is still missing, the command ends
        // without a second message.
        if (!fehlend().isEmpty())
            return;
    }
    FSTDWaitLog::ProzedurMitProtokollAusfuehren([] { TManyAfaManager::CheckKore(); }, QStringLiteral("Überprüfe Kore-Aufteilung"));
    TfmAfaBuchen::OeffnenOderZeigen();
}

void AnlagegutZuBewegung(int32_t kbID, bool aendern)
{
    // Declared before the dialog and therefore destroyed after it, which keeps the raw pointer in
    // FVorlageKB valid for the dialog's whole life.
    const auto kb = bewegung(kbID);
    if (!kb)
        return;
    std::unique_ptr<TfmAnlagegutBuchen> d(TFormBaseDetail::CreateForParent<TfmAnlagegutBuchen>(nullptr, nullptr));
    d->FVorlageKB = kb.get();
    // Stays dmNew when a change was asked for but no asset belongs to the movement, so the window
    // then offers a new one.
    TDetailMode modus = dmNew;
    if (aendern) {
        // The asset the movement bought; an additional investment opens with its main asset.
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyRKontoBewegung(kb->fID);
        a.GetPB()->Get(9);
        // Status 0 alone is not taken as a hit; the record must also carry this movement's ID.
        if (a.GetPB()->status() == 0 && a.fKontoBew_ID == kb->fID) {
            // Asset 57 with main asset 12 opens 12; with main asset 0 it opens 57 itself.
            TBaseAnlagegut::MakeKeyID(d->fKeyNo, d->fKeyBuffer, a.fHauptanlagegut_ID != 0 ? int32_t(a.fHauptanlagegut_ID) : int32_t(a.fID));
            modus = dmChange;
        }
    }
    d->ShowData(modus);
}

int32_t SachkontoZuNummer(const QString& nr)
{
    // Blanks alone count as an empty edit.
    if (nr.trimmed().isEmpty())
        return 0;
    TBaseSachkonto s;
    int8_t k = 0;
    TKeyBuffer key {};
    // The search uses the trimmed number in capitals, so " 12a " looks for "12A", while the error
    // text below keeps the typed case.
    TBaseSachkonto::MakeKeyKontonummer(k, key, nr.trimmed().toUpper());
    s.GetPB()->SetKeyNo(k);
    s.GetPB()->keyBuffer() = key;
    s.GetPB()->SetStatusFilter({4, 9});
    s.GetPB()->Curr();
    if (s.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Sachkonto ") + nr.trimmed() + QStringLiteral(" nicht gefunden!"));
    return s.fID;
}

bool AnlagenVorhanden()
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    // One read answers the question; nothing is counted.
    a.GetPB()->First();
    return a.GetPB()->status() == 0;
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kVerwalten);
    FMainFibuModulBefehle().remove(kKategorien);
    for (int h = 1; h <= 4; ++h)
        FMainFibuModulBefehle().remove(kGruppen + QString::number(h));
    FMainFibuModulBefehle().remove(kAfaBuchen);
    FMainFibuModulBefehle().remove(kEinstellungen);
    AfaDruck::Entfernen();
    BuchenDAnschluesse().AnlagegutAnwendbar = nullptr;
    BuchenDAnschluesse().AnlagegutErfassen = nullptr;
}

void AlternativWaehrungAnbieten(QCheckBox* cb)
{
    const TWaehrungDaten* pri = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    // Without a client, or with either currency missing, the box stays hidden.
    cb->setVisible(pri && sek && pri->ID != sek->ID && !sek->EU_Waehrung);
    cb->setText(sek ? sek->Bezeichnung : QString());
}

void OkAbbrechen(TFormBaseDetail* f, QBoxLayout* layout, const QString& okText, QPushButton*& ok, QPushButton*& abbrechen,
                 std::initializer_list<QPushButton*> weitere)
{
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    ok = new QPushButton(okText, f);
    ok->setObjectName(QStringLiteral("nbOK"));
    ok->setDefault(true);
    abbrechen = new QPushButton(QStringLiteral("Abbrechen"), f);
    abbrechen->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    for (QPushButton* b : weitere)
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    // The action must be added to the form for its shortcut to work; with the window context Esc
    // also cancels while a child edit has the focus.
    auto* esc = new QAction(f);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    f->addAction(esc);
    f->ConnectGuarded(ok, &QPushButton::clicked, [f] { f->DoOk(); });
    f->ConnectGuarded(abbrechen, &QPushButton::clicked, [f] { f->DoCancel(); });
    f->ConnectGuarded(esc, &QAction::triggered, [f] { f->DoCancel(); });
}

TBetragEingabeComp* BetragFeld(QWidget* parent, const char* name, QWidget* kurs, bool vorzeichen, bool zweiteZeile)
{
    // The holder belongs to the parent. For the name "edWert" it becomes "edWertHalter", the two
    // lines "edWert" and "edWert2"; the component shares its name with the first line.
    auto* halter = new QWidget(parent);
    halter->setObjectName(QString::fromLatin1(name) + QStringLiteral("Halter"));
    auto* be = new TBetragEingabeComp(halter);
    be->setObjectName(QString::fromLatin1(name));
    be->SetwithFremdWehCB(false);
    be->SetwithWehEdit(false);
    be->SetwithSecondLine(zweiteZeile);
    be->SetkursEdit(kurs);
    be->Setvisible(true);
    if (mandantInland)
        be->Loaded();
    TfmBetragEingabe* f = be->betragEingabeForm();
    f->edFirstLine->setObjectName(QString::fromLatin1(name));
    f->edSecondLine->setObjectName(QString::fromLatin1(name) + QStringLiteral("2"));
    for (TCustomNumericEdit* e : {f->edFirstLine, f->edSecondLine})
        e->SetSigned(vorzeichen);
    // Focus given to the holder lands in the first line.
    halter->setFocusProxy(f->edFirstLine);
    HalterGroesse(be, zweiteZeile);
    return be;
}

void HalterGroesse(TBetragEingabeComp* be, bool zweiteZeile)
{
    const int h = be->betragEingabeForm()->edFirstLine->sizeHint().height();
    // With a line height of 21 the holder is 164 wide and 21 high, or 44 with the second line. The
    // size is fixed, so a layout cannot stretch it.
    be->parent()->setFixedSize(119 + 45, zweiteZeile ? 23 + h : h);
}

// Unlike AlternativWaehrungAnbieten this ignores EU_Waehrung: a euro-linked second currency gives
// true here although the box stays hidden there.
bool ZweiWaehrungen()
{
    const TWaehrungDaten* pri = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    return pri && sek && pri->ID != sek->ID;
}
} // namespace AfaFenster
