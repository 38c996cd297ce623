/*
 * Shows a payment run's totals, document data and posting text, and posts the run on request.
 * RunBuchen is the way in: it groups the lines still to post, lets the user choose among the
 * groups, hands the choice to the TZVBuchung object as a filter and shows the dialog. Setzen
 * creates that object and must come first, since FormShow reads its totals and nbStartClick copies
 * the fields into it before Verbuchen. The posting text comes from a profile per kind of run or
 * from the standard template, and defaultText tells which.
 */
#include "app/payments/forms/FZVBuchungsDialog.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/payments/ZVBuchen.h"
#include "app/payments/forms/FSEPAEinzieherSelect.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlRel.h"
#include "app/printing/ListenDruck.h"
#include "app/services/FSTDWaitLog.h"

#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString zvbdBetrag(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }
QString zvbdDatum(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

TfmZVBuchungsDialog::TfmZVBuchungsDialog(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZVBuchungsDialog"));
    SetCaption(QStringLiteral("Zahlungsverkehr automatisch verbuchen"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    const auto feld = [this](const char* name, bool nurLesen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(nurLesen);
        return e;
    };
    edZvDatum = feld("edZvDatum", true);
    edZvBez = feld("edZvBez", true);
    kopf->addRow(QStringLiteral("Datum:"), edZvDatum);
    kopf->addRow(QStringLiteral("Bezeichnung:"), edZvBez);
    edBelegart = new QComboBox(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    edBelegdatum = feld("edBelegdatum", false);
    edBelegnummer = feld("edBelegnummer", false);
    auto* lbBa = new QLabel(QStringLiteral("Beleg&art:"), this);
    lbBa->setBuddy(edBelegart);
    kopf->addRow(lbBa, edBelegart);
    auto* lbBd = new QLabel(QStringLiteral("Beleg&datum:"), this);
    lbBd->setBuddy(edBelegdatum);
    kopf->addRow(lbBd, edBelegdatum);
    auto* lbBn = new QLabel(QStringLiteral("Beleg&nummer:"), this);
    lbBn->setBuddy(edBelegnummer);
    kopf->addRow(lbBn, edBelegnummer);
    layout->addLayout(kopf);

    auto* summen = new QGridLayout;
    edGesBetrag = feld("edGesBetrag", true);
    edGesSkonto = feld("edGesSkonto", true);
    edBuchGesamtBetrag = feld("edBuchGesamtBetrag", true);
    edBuchGesamtSkonto = feld("edBuchGesamtSkonto", true);
    for (auto& l : lbWaehrung)
        l = new QLabel(this);
    summen->addWidget(new QLabel(QStringLiteral("Gesamtbetrag:"), this), 0, 0);
    summen->addWidget(edGesBetrag, 0, 1);
    summen->addWidget(lbWaehrung[0], 0, 2);
    summen->addWidget(new QLabel(QStringLiteral("Gesamt-Skonto:"), this), 1, 0);
    summen->addWidget(edGesSkonto, 1, 1);
    summen->addWidget(lbWaehrung[1], 1, 2);
    summen->addWidget(new QLabel(QStringLiteral("Davon werden Verbucht:"), this), 2, 0, 1, 3);
    summen->addWidget(new QLabel(QStringLiteral("Gesamtbetrag:"), this), 3, 0);
    summen->addWidget(edBuchGesamtBetrag, 3, 1);
    summen->addWidget(lbWaehrung[2], 3, 2);
    summen->addWidget(new QLabel(QStringLiteral("Gesamt-Skonto:"), this), 4, 0);
    summen->addWidget(edBuchGesamtSkonto, 4, 1);
    summen->addWidget(lbWaehrung[3], 4, 2);
    layout->addLayout(summen);
    auto* lbMemo = new QLabel(QStringLiteral("Buchungstext:"), this);
    edMemo = new QPlainTextEdit(this);
    // The object name is also the key of the stored text, edMemo.Text=; under another name the
    // texts already saved would no longer be found.
    edMemo->setObjectName(QStringLiteral("edMemo"));
    edMemo->setTabChangesFocus(true);
    lbMemo->setBuddy(edMemo);
    layout->addWidget(lbMemo);
    layout->addWidget(edMemo);
    auto* knoepfe = new QHBoxLayout;
    nbReset = new QPushButton(QStringLiteral("Zurücksetzen"), this);
    nbReset->setObjectName(QStringLiteral("nbReset"));
    nbStart = new QPushButton(QStringLiteral("S&tart"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    nbStart->setDefault(true);
    nbOK = new QPushButton(QStringLiteral("&Schließen"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    knoepfe->addWidget(nbReset);
    knoepfe->addStretch();
    knoepfe->addWidget(nbStart);
    knoepfe->addWidget(nbOK);
    layout->addLayout(knoepfe);

    auto* miStart = new QAction(QStringLiteral("Start"), this);
    miStart->setObjectName(QStringLiteral("miStart"));
    miStart->setShortcut(QKeySequence(Qt::Key_F12));
    miStart->setShortcutContext(Qt::WindowShortcut);
    addAction(miStart);
    auto* miSchliessen = new QAction(QStringLiteral("&Schließen"), this);
    miSchliessen->setObjectName(QStringLiteral("miSchlieen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    miSchliessen->setShortcutContext(Qt::WindowShortcut);
    addAction(miSchliessen);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { nbStartClick(); });
    // F12 does not pass through the button, so the button's state is asked here; otherwise posting
    // could be started again after nbStartClick has switched it off.
    ConnectGuarded(miStart, &QAction::triggered, [this] {
        if (nbStart->isEnabled())
            nbStartClick();
    });
    // Closing posts nothing.
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbReset, &QPushButton::clicked, [this] { nbResetClick(); });
    // fSetzt tells text set by the program from text typed by the user. A setPlainText on edMemo
    // without it would make a standard text count as the user's own, to be saved after posting.
    connect(edMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!fSetzt)
            defaultText = false;
    });
    activeControls->activeAtChange = edBelegnummer;
    resize(520, 460);
}

TfmZVBuchungsDialog::~TfmZVBuchungsDialog() = default;

void TfmZVBuchungsDialog::Setzen(int32_t laufID, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer,
                                 const QString& externeUID)
{
    // Each call starts a new TZVBuchung and drops the old one, so values set through Buchung()
    // must come after Setzen.
    fBuchung = std::make_unique<TZVBuchung>(laufID);
    fBuchung->ExterneUID = externeUID;
    edBelegart->clear();
    // The empty entry carries 0, which nbStartClick passes on when no document type is chosen.
    edBelegart->addItem(QString(), 0);
    TBaseBelegart ba;
    ba.GetPB()->SetStatusFilter({4, 9});
    for (ba.GetPB()->First(); ba.GetPB()->status() == 0; ba.GetPB()->Next())
        edBelegart->addItem(QString::number(ba.fCode) + u' ' + ba.LBezeichnung().trimmed(), int32_t(ba.fID));
    // Without a document type of the opener the house bank's payment type is proposed.
    int32_t vorschlag = belegartID;
    if (vorschlag == 0)
        if (THausbank* hb = fBuchung->Lauf().LHausbank())
            vorschlag = hb->fZE_Belegart_ID;
    // findData gives -1 for an ID that is not in the list; the empty entry is then selected, so
    // the box does not end up without a selection.
    const int i = edBelegart->findData(vorschlag);
    edBelegart->setCurrentIndex(i < 0 ? 0 : i);
    edBelegdatum->setText(belegdatum != TDateTime() ? zvbdDatum(belegdatum) : zvbdDatum(TDateTime::Today()));
    edBelegnummer->setText(belegnummer);
}

void TfmZVBuchungsDialog::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmView;
    // Stays false for a loaded text of the user's own, so posting saves it again even if it was
    // not touched; nbResetClick sets it to true.
    defaultText = false;
    if (!fBuchung)
        return;
    TZahlungsverkehr& lauf = fBuchung->Lauf();
    // The user's own text is kept; a stored default (of an older house bank text) is renewed.
    const bool einzug = lauf.LZahlungsverkehrModus_Nr() == zvEinziehung;
    const QString gespeichert = vorlageLaden();
    // The dash is vorlageLaden's sign for nothing stored. A stored text counts as a standard one
    // by its opening words alone, whatever follows them. An empty stored text passes neither test
    // and is shown empty, as the user's own.
    if (gespeichert == u'-' || gespeichert.startsWith(einzug ? QStringLiteral("autom. Einziehungsvorschlag") : QStringLiteral("autom. Zahlungsvorschlag"))) {
        nbResetClick();
    } else {
        fSetzt = true;
        edMemo->setPlainText(gespeichert);
        fSetzt = false;
    }
    const TWaehrungDaten* inl = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    for (QLabel* l : lbWaehrung)
        l->setText(inl ? inl->Bezeichnung : QString());
    // Only the totals: nothing is written by showing the dialog.
    const TZVBuchung::TSummen s = fBuchung->Summen();
    edGesBetrag->setText(zvbdBetrag(s.gesamtBetrag));
    edGesSkonto->setText(zvbdBetrag(s.gesamtSkonto));
    edBuchGesamtBetrag->setText(zvbdBetrag(s.buchBetrag));
    edBuchGesamtSkonto->setText(zvbdBetrag(s.buchSkonto));
    edZvBez->setText(lauf.LBezeichnung().trimmed());
    edZvDatum->setText(zvbdDatum(lauf.LDatum()));
}

namespace {
// The template is one profile line: its line breaks and backslashes escaped.
constexpr int kVorlageGruppe = 1;
QString vorlageKodieren(QString t)
{
    // Backslashes come first: done last, this step would double the ones just written for line
    // breaks. CRLF goes before LF so that the pair becomes one escape. The text a\b, a line break
    // and c becomes a\\b\nc.
    return t.replace(u'\\', QStringLiteral("\\\\")).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(u'\n', QStringLiteral("\\n"));
}
QString vorlageDekodieren(const QString& t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A backslash takes the next character with it: n gives a line break, another character
        // stands for itself, so \\n turns into a backslash and an n, not into a break. A lone
        // backslash at the very end is kept.
        if (t[i] == u'\\' && i + 1 < t.size()) {
            ++i;
            r += t[i] == u'n' ? QStringLiteral("\n") : QString(t[i]);
        } else {
            r += t[i];
        }
    }
    return r;
}
} // namespace

QString TfmZVBuchungsDialog::vorlageProfil() const
{
    return fBuchung && fBuchung->Lauf().LZahlungsverkehrModus_Nr() == zvEinziehung ? QStringLiteral("ZVBuchen")
                                                                                   : QStringLiteral("ZVBuchen_Ueb");
}

QString TfmZVBuchungsDialog::vorlageLaden() const
{
    // Only reading: showing the dialog writes nothing, not even an empty profile.
    if (!ListenDruck::ProfilVorhanden(kVorlageGruppe, vorlageProfil()))
        return QStringLiteral("-");
    const QString kopf = edMemo->objectName() + QStringLiteral(".Text=");
    // The first line with the key counts; a profile without it gives the same dash as no profile
    // at all.
    for (const QString& zeile : ListenDruck::LadeProfilzeilen(kVorlageGruppe, vorlageProfil()))
        if (zeile.startsWith(kopf))
            return vorlageDekodieren(zeile.mid(kopf.size()));
    return QStringLiteral("-");
}

void TfmZVBuchungsDialog::vorlageSpeichern() const
{
    ListenDruck::SpeichereProfilzeilen(kVorlageGruppe, vorlageProfil(),
                                       {edMemo->objectName() + QStringLiteral(".Text=") + vorlageKodieren(edMemo->toPlainText())});
}

void TfmZVBuchungsDialog::nbResetClick()
{
    if (!fBuchung)
        return;
    fSetzt = true;
    edMemo->setPlainText(TZVBuchung::VorlageFuerLauf(TZVBuchung::StandardVorlage(fBuchung->Lauf()), fBuchung->Lauf()));
    fSetzt = false;
    // From here on posting leaves the stored text alone, until the user types in the field.
    defaultText = true;
}

void TfmZVBuchungsDialog::nbStartClick()
{
    if (!fBuchung)
        return;
    // Checked before anything is copied or disabled, so a wrong or empty date leaves the dialog as
    // it was and Start can be pressed again.
    const QDate d = QDate::fromString(edBelegdatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) {
        edBelegdatum->setFocus();
        throw EValidationViolation(QStringLiteral("Belegdatum ungültig!"));
    }
    fBuchung->Belegart_ID = edBelegart->currentData().toInt();
    fBuchung->Belegdatum = TDateTime::EncodeDate(d.year(), d.month(), d.day());
    fBuchung->Belegnummer = edBelegnummer->text().trimmed();
    fBuchung->Vorlage = edMemo->toPlainText();
    // Both buttons are off while Verbuchen runs. After an error only Schließen comes back: Start
    // stays off, and F12 with it, so the same TZVBuchung cannot be started again from here.
    nbStart->setEnabled(false);
    nbOK->setEnabled(false);
    try {
        FSTDWaitLog::ProzedurMitProtokollAusfuehrenHoeheStufe([this] { fBuchung->Verbuchen(); },
                                                              QStringLiteral("Zahlungsverkehr automatisch verbuchen"));
    } catch (...) {
        // A refused check leaves the dialog open; the user closes it.
        nbOK->setEnabled(true);
        throw;
    }
    // A discount on an invoice of a fixed asset reduces its acquisition value.
    for (const auto& kopf : fBuchung->JHList())
        TfmBuchenD::SkontoVonAnlagegueternSuchen(*kopf);
    // A text of the user's own is kept for the next run of the kind.
    if (!defaultText)
        vorlageSpeichern();
    // Only a posting that went through gets here, as the error path has rethrown above; a failed
    // one therefore neither stores the text nor closes the dialog.
    SetModalResult(mrOk);
}

namespace Zahlungsverkehr {

// externeUID goes both ways: its text is handed to the posting and overwritten afterwards with the
// one held there. Null is allowed and then nothing is handed back.
bool RunBuchen(int32_t laufID, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer, QString* externeUID,
               const QString& belegDatei)
{
    std::unique_ptr<TfmZVBuchungsDialog> f(TFormBase::CreateForm<TfmZVBuchungsDialog>());
    f->Setzen(laufID, belegartID, belegdatum != TDateTime() ? belegdatum : TDateTime::Today(), belegnummer,
              externeUID ? *externeUID : QString());
    f->Buchung()->VOZeraFileName = belegDatei;
    // The groups of the lines still to post; with two or more the user chooses those to post.
    std::unique_ptr<TfmSEPAEinzieherSelect> wahl(TFormBaseDetail::CreateForParent<TfmSEPAEinzieherSelect>(nullptr, nullptr));
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(laufID);
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        // A line with fStatus_ID -1 is let through without asking for its status number. Posted
        // and inactive lines neither add to a sum nor open a group.
        if (z.fStatus_ID != -1 && (z.LStatus_Nr() == zsGebucht || z.LStatus_Nr() == zsInaktiv))
            continue;
        // One record object walks through all the lines, so what it has cached is dropped before
        // the group and the sum are read.
        z.FreeCache();
        const QString gruppe = TZVBuchung::GetSEPAFIlters(z);
        const qsizetype strich = gruppe.indexOf(u'/');
        const TbetragRec* buch = z.LSummeBuchBetragRec();
        // The sign is turned round for display, so a posting sum of -250 adds 250. A line without
        // a sum adds 0 but still opens its group, and so can make the choice appear.
        wahl->AddBestand(gruppe.left(strich), gruppe.mid(strich + 1), buch ? -buch->LBetragPrimaer() : Currency());
    }
    // A cancelled choice ends the call by exception, before the posting dialog is shown and before
    // externeUID is written; both dialogs are freed by their unique_ptr.
    if (wahl->ShowModalIfMoreThanOne() != mrOk)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
    // Set before ShowModal, so the filter is in place when FormShow asks for the totals and when
    // Verbuchen runs.
    f->Buchung()->ZVSEPAFilter = wahl->GetResultAsFilter();
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->ShowModal();
    if (externeUID)
        *externeUID = f->Buchung()->ExterneUID;
    // The modal result would tell nothing, as Start and Schließen both give mrOk; what counts is
    // whether JHList has entries.
    return !f->Buchung()->JHList().empty();
}

} // namespace Zahlungsverkehr
