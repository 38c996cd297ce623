/*
 * Copies allocation keys, charge-off keys and cost formulas from one month to another, over a run
 * of months, and provides the dialog for it. The dialog fills a job, SchluesselKopieren checks it
 * and locks out closed months, and then all months are copied in one transaction, each main record
 * before the records that refer to its new id. SchluesselZiele and SchluesselKopie are the steps
 * for a single key and can be called on their own. After the copy the dialog refreshes the lists
 * that are open and reports the counts.
 */
#include "app/costtools/FUWKopieren.h"
#include "app/costtools/FKoreFormel.h"
#include "app/costtools/KoreFormelMgr.h"
#include "app/costtools/FWaelzenUmlegen.h"
#include "app/costtools/UmlageLauf.h"

#include "app/kore/KoreBuchung.h"
#include "app/masterdata/FKostenstelle.h"

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreFormel.h"
#include "datamodel/records/DMandantKlWaelzen.h"

#include "app/costtools/KoreFelder.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/WaitProxy.h"
#include "base/forms/UiServices.h"
#include "base/values/Validators.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

namespace Umlage {

namespace {

// Answers an empty code for id 0 and for a cost centre that cannot be read.
QString kstCode(int32_t id)
{
    TBaseKostenstelle k;
    return id != 0 && Kore::LiesID(k, id) ? k.LCode().trimmed() : QString();
}

// Copies the keys of one kind from month von to month nach and answers how many were copied, not
// how many were looked at. An empty bound leaves that side of the cost centre range open.
int schluesselKopieren(bool umlegen, QDate von, QDate nach, const QString& untere, const QString& obere)
{
    // The ids are collected before anything is copied, because SchluesselKopie inserts into the
    // table being walked.
    std::vector<int32_t> ids;
    TBaseWaelzenUmlegenVon w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyMonat(false, umlegen, int16_t(von.year()), int16_t(von.month()), INT32_MIN, QString(), INT32_MIN, INT32_MIN, 0);
    // The walk starts at the lowest key of the month and stops at the first row that is a
    // template, of the other kind or of another month.
    for (w.GetPB()->Get(9); w.GetPB()->status() == 0 && !w.fIstVorlage && bool(w.fUmlegen) == umlegen && w.fJahr == von.year()
         && w.fMonat == von.month();
         w.GetPB()->Next())
        ids.push_back(w.fID);
    WaitInit(0, int32_t(ids.size()), umlegen ? QStringLiteral("Umlageschlüssel") : QStringLiteral("Wälzschlüssel"));
    int n = 0, position = 0;
    for (int32_t id : ids) {
        WaitInfo(position++, QString());
        TWaelzenUmlegenVon quelle;
        Kore::LiesID(quelle, id);
        // A key without a cost centre is not subject to the range and is copied whatever the
        // bounds are.
        if (quelle.fKostenstelle_ID != 0) {
            const QString c = kstCode(quelle.fKostenstelle_ID);
            // The codes are compared as text, not as numbers: with bounds 100 and 200, both 1000
            // and 20 lie inside.
            if ((!untere.isEmpty() && c < untere) || (!obere.isEmpty() && c > obere))
                continue;
        }
        // A key with neither targets nor a template to refer to is skipped and not counted.
        if (SchluesselZiele(id).empty() && quelle.fVorlage_ID == 0)
            continue;
        SchluesselKopie(id, nach.year(), nach.month());
        ++n;
    }
    return n;
}

// Copies every formula of the month with its variables and answers their number. The cost centre
// range has no effect here.
int formelnKopieren(QDate von, QDate nach)
{
    // Counting months from year 0 lets the distance cross a year: November 2023 to February 2024
    // is 24290 - 24287 = 3. It is negative when copying backwards.
    const int verschiebung = (nach.year() * 12 + nach.month()) - (von.year() * 12 + von.month());
    const std::vector<int32_t> ids = Umlage::FormelnDesMonats(von);
    // A date of 0 stays 0 instead of being moved. addMonths keeps the day where the month has it,
    // so 31 January moved by 1 becomes the last day of February.
    auto schieben = [&](TDateTime d) { return double(d) == 0 ? d : TDateTime::FromDate(d.ToDate().addMonths(verschiebung)); };
    WaitInit(0, int32_t(ids.size()), QStringLiteral("Formeln"));
    int position = 0;
    for (int32_t id : ids) {
        WaitInfo(position++, QString());
        TKoreFormel quelle, neu;
        Kore::LiesID(quelle, id);
        quelle.AssignTo(&neu);
        // The copy must go in as a new record. Its fID is read again below for the variables, so
        // the formula has to be written before them.
        neu.fID = 0;
        neu.fJahr = int16_t(nach.year());
        neu.fMonat = int16_t(nach.month());
        neu.GetPB()->Insert();
        Kore::Geschrieben(neu, QStringLiteral("Kore-Formel"));
        // Collected first for the same reason as the keys: the copies go into the table being
        // read.
        std::vector<int32_t> variablen;
        TBaseKoreFormelVariable v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeyVariablenname(id, QString());
        for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && v.fKore_Formel_ID == id; v.GetPB()->Next())
            variablen.push_back(v.fID);
        for (int32_t vid : variablen) {
            TKoreFormelVariable alt, kopie;
            Kore::LiesID(alt, vid);
            alt.AssignTo(&kopie);
            kopie.fID = 0;
            kopie.fKore_Formel_ID = neu.fID;
            kopie.SVonDatum(schieben(alt.LVonDatum()));
            kopie.SBisDatum(schieben(alt.LBisDatum()));
            kopie.GetPB()->Insert();
            Kore::Geschrieben(kopie, QStringLiteral("Kore-Formel-Variable"));
        }
    }
    return int(ids.size());
}

} // namespace

// Answers the ids of the targets of key id, empty when it has none. The walk ends at the first row
// of another key.
std::vector<int32_t> SchluesselZiele(int32_t id)
{
    std::vector<int32_t> ziele;
    TBaseWaelzenUmlegenNach z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyVonIDID(id, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fVon_ID == id; z.GetPB()->Next())
        ziele.push_back(z.fID);
    return ziele;
}

// Copies one key with all its targets into the given month and answers the new key's id. It opens
// no transaction itself; SchluesselKopieren wraps its calls in one, so that a failure among the
// targets does not leave half a key.
int32_t SchluesselKopie(int32_t quelleID, int jahr, int monat, std::optional<int32_t> sortierung)
{
    TWaelzenUmlegenVon quelle, neu;
    Kore::LiesID(quelle, quelleID);
    const std::vector<int32_t> ziele = SchluesselZiele(quelleID);
    quelle.AssignTo(&neu);
    neu.fID = 0;
    neu.fMonat = int16_t(monat);
    neu.fJahr = int16_t(jahr);
    // Without a sort number given, the copy keeps that of its source.
    if (sortierung)
        neu.fSortierung = *sortierung;
    neu.GetPB()->Insert();
    Kore::Geschrieben(neu, QStringLiteral("Umlegen/Wälzen"));
    for (int32_t zid : ziele) {
        TWaelzenUmlegenNach alt, kopie;
        Kore::LiesID(alt, zid);
        alt.AssignTo(&kopie);
        kopie.fID = 0;
        // Ties the target to the new key; with the old id it would be added to the source key
        // instead.
        kopie.fVon_ID = neu.fID;
        kopie.GetPB()->Insert();
        Kore::Geschrieben(kopie, QStringLiteral("Umlegen/Wälzen Nach"));
    }
    return neu.fID;
}

// Runs the whole job and answers the counts per kind. Records already in a target month are
// neither removed nor compared, so running the same job twice adds a second set.
KopierZaehler SchluesselKopieren(const KopierAuftrag& a)
{
    if (!a.umlegen && !a.waelzen && !a.formeln)
        throw EValidationViolation(QStringLiteral("Umlageschlüssel, Wälzschlüssel oder Kore-Formel auswählen!"));
    // Bounds entered the wrong way round are exchanged, by the same text comparison the filter
    // uses.
    QString untere = a.kstVon.trimmed(), obere = a.kstBis.trimmed();
    if (!untere.isEmpty() && !obere.isEmpty() && untere > obere)
        std::swap(untere, obere);
    // Keys and formulas of a locked month are read-only.
    QDate nach(a.nach.year(), a.nach.month(), 1);
    // Every target month is checked before the transaction starts, so one locked month stops the
    // job with nothing written.
    for (int i = 0; i < a.anzahl; ++i)
        MonatPruefen(nach.addMonths(i));
    KopierZaehler z;
    Kore::InTransaktion([&] {
        QDate von(a.von.year(), a.von.month(), 1), ziel = nach;
        // Both months start on the 1st and advance together, which keeps them comparable by date.
        // From January to February with 3 months the passes are January to February, February to
        // March and March to April; the second pass thus also reads what the first has just
        // written to February.
        for (int i = 0; i < a.anzahl; ++i, von = von.addMonths(1), ziel = ziel.addMonths(1)) {
            // A month is not copied onto itself. As the distance stays the same, this holds for
            // all passes or for none.
            if (von == ziel)
                continue;
            if (a.umlegen)
                z.umlegen += schluesselKopieren(true, von, ziel, untere, obere);
            if (a.waelzen)
                z.waelzen += schluesselKopieren(false, von, ziel, untere, obere);
            if (a.formeln)
                z.formeln += formelnKopieren(von, ziel);
        }
    });
    return z;
}

} // namespace Umlage

TfmUWKopieren::TfmUWKopieren(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmUWKopieren"));
    SetCaption(QStringLiteral("Umlage/Wälzschlüssel und Kalk. Buchungsregeln kopieren"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edVonMonat = CostTools::MonatsFeld(this, f, "edVonMonat", QStringLiteral("Monat:"));
    edNachMonat = CostTools::MonatsFeld(this, f, "edNachMonat", QStringLiteral("---->"));
    edAnzMonate = new QSpinBox(this);
    edAnzMonate->setObjectName(QStringLiteral("edAnzMonate"));
    edAnzMonate->setRange(1, 99);
    f->addRow(QStringLiteral("Anzahl Monate:"), edAnzMonate);
    f->addRow(QStringLiteral("Kostenstellen (für Wälz-/Umlageschlüssel):"), new QWidget(this));
    // Each bound a cost centre by its code with its name beside; leaving the field shows the code
    // as stored, or clears both when no cost centre has it.
    auto kstFeld = [&](const char* name, const QString& label, QLabel*& lb) {
        TMkSpeedEdit* e = CostTools::codeEditFuer<TBaseKostenstelle>(this, name, 32, &TFormClass::Of<TfmKostenstelleB>);
        lb = new QLabel(this);
        // Swaps the leading two letters, so the label beside edFiltervonKst is named
        // lbFiltervonKst.
        lb->setObjectName(QString::fromLatin1(name).replace(0, 2, QStringLiteral("lb")));
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(e);
        zeile->addWidget(lb, 1);
        f->addRow(label, zeile);
        // Captures the pointers by value, so lb must already be assigned here; the handler
        // outlives this call of kstFeld.
        auto zeigen = [e, lb] {
            QString code;
            const QString name = CostTools::nameVon<TBaseKostenstelle>(e->text().trimmed(), &code);
            e->setText(code);
            lb->setText(name);
        };
        connect(e, &QLineEdit::editingFinished, this, zeigen);
        return e;
    };
    edFiltervonKst = kstFeld("edFiltervonKst", QStringLiteral("Von:"), lbFiltervonKst);
    edFilterBisKst = kstFeld("edFilterBisKst", QStringLiteral("Bis:"), lbFilterBisKst);
    cbUmlegen = new QCheckBox(QStringLiteral("Umlageschlüssel kopieren"), this);
    cbWaelzen = new QCheckBox(QStringLiteral("Wälzschlüssel kopieren"), this);
    cbFormlen = new QCheckBox(QStringLiteral("Kalk. Buchungsregeln kopieren"), this);
    for (auto [b, n] : {std::pair {cbUmlegen, "cbUmlegen"}, std::pair {cbWaelzen, "cbWaelzen"}, std::pair {cbFormlen, "cbFormlen"}}) {
        b->setObjectName(QString::fromLatin1(n));
        v->addWidget(b);
    }
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    nbKopieren = new QPushButton(QStringLiteral("&Kopieren"), this);
    nbKopieren->setObjectName(QStringLiteral("nbKopieren"));
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    h->addStretch();
    h->addWidget(nbKopieren);
    h->addWidget(BitBtn2);
    ConnectGuarded(nbKopieren, &QPushButton::clicked, [this] { nbKopierenClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { close(); });

    // The later of the months of the last allocation and charge-off key, else today's month.
    QDate quelle;
    for (bool umlegen : {true, false}) {
        TBaseWaelzenUmlegenVon w;
        w.GetPB()->SetStatusFilter({4, 9});
        // The key is filled with high values to land on the last key of the kind. If the kind has
        // none, the row found may be a template or of the other kind, hence the second check
        // below.
        w.SetKeyMonat(false, umlegen, 2050, 12, INT32_MAX, QStringLiteral("\xFF"), INT32_MAX, INT32_MAX, INT32_MAX);
        w.GetPB()->Get(11);
        if (w.GetPB()->status() == 0 && !w.fIstVorlage && bool(w.fUmlegen) == umlegen && w.fJahr > 0 && w.fMonat > 0) {
            const QDate m(w.fJahr, w.fMonat, 1);
            if (!quelle.isValid() || m > quelle)
                quelle = m;
        }
    }
    if (!quelle.isValid())
        quelle = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // With the last allocation key in March and the last charge-off key in May, the dialog
    // proposes May as source and June as target.
    edVonMonat->SetAsDateTime(TDateTime::FromDate(quelle));
    edNachMonat->SetAsDateTime(TDateTime::FromDate(quelle.addMonths(1)));
}

void TfmUWKopieren::Zeigen()
{
    // The window is not modal and no pointer to it is kept; it is freed on closing through
    // FormClose.
    auto* d = TFormBase::CreateForm<TfmUWKopieren>();
    d->show();
    d->activateWindow();
}

void TfmUWKopieren::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    // Set after the base call, so that the base class cannot replace it.
    action = caFree;
}

void TfmUWKopieren::nbKopierenClick()
{
    Umlage::KopierAuftrag a;
    a.von = edVonMonat->GetAsDateTime().ToDate();
    a.nach = edNachMonat->GetAsDateTime().ToDate();
    a.anzahl = edAnzMonate->value();
    a.kstVon = edFiltervonKst->text();
    a.kstBis = edFilterBisKst->text();
    a.umlegen = cbUmlegen->isChecked();
    a.waelzen = cbWaelzen->isChecked();
    a.formeln = cbFormlen->isChecked();
    // Comparing month ends takes the day out of the question: 31 May to 1 May is the same month
    // and is not asked about. Such a job then copies nothing, and the counts are 0.
    if (Umlage::MonatsLetzter(TDateTime::FromDate(a.nach)).ToDate() < Umlage::MonatsLetzter(TDateTime::FromDate(a.von)).ToDate()
        && UiServices().MessageDlg(QStringLiteral("Achtung Nach-Monat liegt vor dem Von-Monat, trotzdem kopieren?"), mtConfirmation, mbYesNo, 0)
            != mrYes)
        return;
    // Declared outside the lambda because the counts are needed for the message. If the copy
    // throws, neither the refresh nor the message is reached.
    Umlage::KopierZaehler z;
    CostTools::UnterWarten([&] { z = Umlage::SchluesselKopieren(a); });
    // Either list may be closed, in which case Offen answers null and there is nothing to refresh.
    for (bool umlegen : {true, false})
        if (auto* b = TfmWaelzenUmlegenB::Offen(umlegen))
            b->RefreshData();
    if (auto* b = TfmKoreFormelB::Offen())
        b->RefreshData();
    UiServices().MessageDlg(QStringLiteral("%1 Umlageschlüssel, %2 Wälzschlüssel, %3 Kore-Formeln kopiert!").arg(z.umlegen).arg(z.waelzen).arg(z.formeln),
                            mtInformation, mbOKOnly, 0);
}
