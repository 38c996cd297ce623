#include "app/assets/forms/FAnlagegutbewegungD.h"

#include "app/assets/forms/AfaFormsInstallieren.h"

#include "datamodel/records/DMandantKlBetrag.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

TMkNumericEdit* zahl(QWidget* parent, const char* name, int nachkomma)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(nachkomma);
    e->SetSigned(false);
    return e;
}

// The rows of page "Abschreibung": start, first half-year (additions / disposals), half-year,
// second half-year, end.
struct TZeile {
    const char* titel;
    TAfaBewegBetrag anfang, zugang1, abgang1, halbjahr, zugang2, abgang2, ende;
};
const TZeile kZeilen[] = {
    {"Anlagewert:", abAnlagewert_Anfang, abAnlagewert_Zugang1, abAnlagewert_Abgang1, abAnlagewert_Halbjahr, abAnlagewert_Zugang2,
     abAnlagewert_Abgang2, abAnlagewert_Ende},
    {"Abschreibung:", abAbschr_AnfangMitZuschr, abAbschr_Aktuell1_Alleine, abAbschr_Abgang1, abAbschr_Halbjahr,
     abAbschr_Aktuell2_Alleine, abAbschr_Abgang2, abAbschr_Ende},
    {"Buchwert:", abBuchwert_Anfang, abBuchwert_Zugang1, abBuchwert_Abgang1, abBuchwert_Halbjahr, abBuchwert_Zugang2,
     abBuchwert_Abgang2, abBuchwert_Ende},
};

} // namespace

TfmAnlagegutbewegungD::TfmAnlagegutbewegungD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAnlagegutbewegungD"));
    SetCaption(QStringLiteral("Anlagegutbewegung"));
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    edAnlagegut = new QLineEdit(this);
    edAnlagegut->setObjectName(QStringLiteral("edAnlagegut"));
    edAnlagegut->setReadOnly(true);
    kopf->addRow(QStringLiteral("Anlagegut:"), edAnlagegut);
    edBuchungsjahr = new QLineEdit(this);
    edBuchungsjahr->setObjectName(QStringLiteral("edBuchungsjahr"));
    edBuchungsjahr->setReadOnly(true);
    kopf->addRow(QStringLiteral("Buchungsjahr:"), edBuchungsjahr);
    haupt->addLayout(kopf);
    auto* gx = new QGroupBox(QStringLiteral("Abschreibungsart:"), this);
    auto* ga = new QFormLayout(gx);
    const auto rb = [gx](QRadioButton*& r, const char* name, const char* text) {
        r = new QRadioButton(QString::fromUtf8(text), gx);
        r->setObjectName(QString::fromLatin1(name));
    };
    rb(rbLinear, "rbLinear", "Linear nach Buchwert:");
    rb(rbLinearAnlagewert, "rbLinearAnlagewert", "Linear:");
    rb(rbDegressiv, "rbDegressiv", "Degressiv:");
    rb(rbLinearProzent, "rbLinearProzent", "Prozentuell");
    rb(rbIndividuell, "rbIndividuell", "Individuell");
    edRestNutzungsdauer = zahl(gx, "edRestNutzungsdauer", 2);
    edNutzungsdauer = zahl(gx, "edNutzungsdauer", 2);
    edAbschreibungsprozent = zahl(gx, "edAbschreibungsprozent", 4);
    ga->addRow(rbLinear, edRestNutzungsdauer);
    ga->addRow(rbLinearAnlagewert, edNutzungsdauer);
    ga->addRow(rbDegressiv, edAbschreibungsprozent);
    ga->addRow(rbLinearProzent);
    ga->addRow(rbIndividuell);
    ga->addRow(QStringLiteral("&Restnutzungsdauer / &Gesamtnutzungsdauer / &Abschreibungsprozent"), new QWidget(gx));
    haupt->addWidget(gx);
    grBetraege = new QTableWidget(int(std::size(kZeilen)), 5, this);
    grBetraege->setObjectName(QStringLiteral("grBetraege"));
    grBetraege->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grBetraege->setHorizontalHeaderLabels({QStringLiteral("Anfang"), QStringLiteral("1. Halbjahr"), QStringLiteral("Halbjahr"),
                                           QStringLiteral("2. Halbjahr"), QStringLiteral("Ende")});
    QStringList titel;
    for (const TZeile& z : kZeilen)
        titel << QString::fromUtf8(z.titel);
    grBetraege->setVerticalHeaderLabels(titel);
    grBetraege->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    haupt->addWidget(grBetraege, 1);
    AfaFenster::OkAbbrechen(this, haupt, QStringLiteral("&OK"), nbOK, nbCancel);
    for (QRadioButton* r : {rbLinear, rbLinearAnlagewert, rbDegressiv, rbLinearProzent, rbIndividuell})
        ConnectGuarded(r, &QRadioButton::clicked, [this] { neuRechnen(); });
    for (TMkNumericEdit* e : {edRestNutzungsdauer, edAbschreibungsprozent})
        ConnectGuarded(e, &QLineEdit::textEdited, [this] { neuRechnen(); });
    ConnectGuarded(edNutzungsdauer, &QLineEdit::textEdited, [this] {
        neuRechnen();
        // A useful life sets the percentage that goes with it, and the year follows once more.
        const Currency nd = edNutzungsdauer->GetAsCurrency();
        if (nd != Currency() && !noEdit) {
            edAbschreibungsprozent->SetAsCurrency(
                Currency::FromRaw((__int128(100) * Currency::Scale * Currency::Scale + nd.Raw() / 2) / nd.Raw()));
            neuRechnen();
        }
    });
    activeControls->activeAtChange = nbOK;
    resize(640, 420);
}

void TfmAnlagegutbewegungD::FormShow()
{
    TFormBaseDetail::FormShow();
    TAfaAnlagegutBewMgr* j = fFuerAnlagegutBewMgr;
    if (!j)
        return;
    TAfaAnlagegutKategMgr* k = j->Owner();
    edAnlagegut->setText(k->Owner()->Anlagegut()->LBezeichnung().trimmed() + QStringLiteral("  ")
                         + (k->AFA_Kategorie() ? k->AFA_Kategorie()->LBezeichnung().trimmed() : QString()));
    noEdit = true;
    fuellen(nullptr);
    noEdit = false;
}

void TfmAnlagegutbewegungD::fuellen(QWidget* fokus)
{
    TAfaAnlagegutBewMgr* j = fFuerAnlagegutBewMgr;
    TAnlagegutBeweg& b = *j->AnlagegutBewegung();
    for (int z = 0; z < int(std::size(kZeilen)); ++z) {
        const TZeile& r = kZeilen[z];
        const auto w = [&b](TAfaBewegBetrag x) { return b.Betrag(x)->InternBetragPri(); };
        const QString werte[] = {BetragString(w(r.anfang)),
                                 BetragString(w(r.zugang1)) + QStringLiteral(" / ") + BetragString(w(r.abgang1)),
                                 BetragString(w(r.halbjahr)),
                                 BetragString(w(r.zugang2)) + QStringLiteral(" / ") + BetragString(w(r.abgang2)),
                                 BetragString(w(r.ende))};
        for (int s = 0; s < 5; ++s) {
            auto* it = new QTableWidgetItem(werte[s]);
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grBetraege->setItem(z, s, it);
        }
    }
    if (fokus != edRestNutzungsdauer)
        edRestNutzungsdauer->SetAsCurrency(Currency(b.fRestNutzungsdauer));
    if (fokus != edNutzungsdauer)
        edNutzungsdauer->SetAsCurrency(Currency(b.fNutzungsdauer));
    if (fokus != edAbschreibungsprozent)
        edAbschreibungsprozent->SetAsCurrency(Currency(b.fAbschreibungsprozent));
    TAnlagegutKateg& kat = *j->Owner()->AnlagegutKategorie();
    fIstGWG = kat.fGWG;
    TAbschreibungsart art = b.LAbschreibungsart_Nr();
    const bool degressivErlaubt = kat.LAbschreibungsart_Nr() == aaDegressiv;
    // A category that is not degressive never offers it: such a year shows linear by book value.
    if (!degressivErlaubt && art == aaDegressiv)
        art = aaLinear;
    rbLinear->setChecked(art == aaLinear);
    rbLinearAnlagewert->setChecked(art == aaLinearAnlage);
    rbDegressiv->setChecked(art == aaDegressiv);
    rbLinearProzent->setChecked(art == aaLinearProzent);
    rbIndividuell->setChecked(art == aaIndividuell);
    const bool gesperrt = j->Locked();
    for (QRadioButton* r : {rbLinear, rbLinearAnlagewert, rbDegressiv, rbLinearProzent, rbIndividuell})
        r->setEnabled(!fIstGWG && !gesperrt && (r != rbDegressiv || degressivErlaubt));
    for (QWidget* w : {static_cast<QWidget*>(edRestNutzungsdauer), static_cast<QWidget*>(edNutzungsdauer),
                       static_cast<QWidget*>(edAbschreibungsprozent), static_cast<QWidget*>(nbOK)})
        w->setEnabled(!gesperrt);
    TBuchungsjahr* bj = j->Buchungsjahr();
    edBuchungsjahr->setText(bj ? bj->LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                                     + bj->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                               : QString());
}

void TfmAnlagegutbewegungD::zurueckschreiben(TAnlagegutBeweg& b)
{
    b.SAbschreibungsart_Nr(rbDegressiv->isChecked()       ? aaDegressiv
                           : rbLinearAnlagewert->isChecked() ? aaLinearAnlage
                           : rbLinearProzent->isChecked()    ? aaLinearProzent
                           : rbIndividuell->isChecked()      ? aaIndividuell
                                                             : aaLinear);
    b.fRestNutzungsdauer = edRestNutzungsdauer->GetAsCurrency();
    b.fNutzungsdauer = edNutzungsdauer->GetAsCurrency();
    b.fAbschreibungsprozent = edAbschreibungsprozent->GetAsCurrency();
}

void TfmAnlagegutbewegungD::neuRechnen()
{
    if (noEdit || !fFuerAnlagegutBewMgr)
        return;
    QWidget* fokus = QApplication::focusWidget();
    TAnlagegutBeweg b;
    b.Init();
    b.Assign(fFuerAnlagegutBewMgr->AnlagegutBewegung());
    zurueckschreiben(b);
    fFuerAnlagegutBewMgr->SAnlagegutBewegung(&b);
    fFuerAnlagegutBewMgr->Neuberechnung();
    noEdit = true;
    fuellen(fokus);
    noEdit = false;
}

void TfmAnlagegutbewegungD::DoSave()
{
    TAnlagegutBeweg b;
    b.Init();
    b.Assign(fFuerAnlagegutBewMgr->AnlagegutBewegung());
    zurueckschreiben(b);
    fFuerAnlagegutBewMgr->SAnlagegutBewegung(&b);
    fDirtyData = false;
}
