/*
 * Asks for the settings of the foreign-currency valuation, checks them and starts the valuation.
 * MenueBefehl first shows a warning that must be confirmed and then the input dialog. There ok()
 * validates the fields in order, hands the values to a TFremdwaehrungsbewertungMgr and runs it.
 * After a successful run the entries are saved to a profile, from which the constructor fills the
 * dialog the next time. The key date is not part of the profile and is preset from the current
 * fiscal year.
 */
#include "app/yearendtools/FFremdwaehrungsbewertung.h"

#include "app/yearendtools/Fremdwaehrungsbewertung.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "platform/WaitIndicator.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

// Saving and loading must use the same group and name; after a change the settings stored so far
// would no longer be found.
constexpr int kProfilGruppe = 1;
const QString kProfil = QStringLiteral("Fremdwaehrungsbewertung");

// The buttons "&OK" and "Abbrechen" at the right below the form's fields.
void okAbbrechen(QWidget* form, QBoxLayout* v, QPushButton*& ok, QPushButton*& abbrechen)
{
    // The buttons are handed back through the reference parameters and are not connected here;
    // each form attaches its own actions.
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    ok = new QPushButton(QStringLiteral("&OK"), form);
    ok->setObjectName(QStringLiteral("nbOk"));
    abbrechen = new QPushButton(QStringLiteral("Abbrechen"), form);
    abbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    v->addLayout(knoepfe);
}

} // namespace

TfmFremwBewertungWarnung::TfmFremwBewertungWarnung(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmFremwBewertungWarnung"));
    setWindowTitle(QStringLiteral("Hinweis"));
    auto* v = new QVBoxLayout(this);
    auto* achtung = new QLabel(QStringLiteral("ACHTUNG!"), this);
    QFont f = achtung->font();
    f.setBold(true);
    achtung->setFont(f);
    v->addWidget(achtung);
    meText = new QPlainTextEdit(this);
    meText->setObjectName(QStringLiteral("meText"));
    meText->setReadOnly(true);
    meText->setPlainText(Text());
    meText->setMinimumSize(640, 260);
    v->addWidget(meText);
    okAbbrechen(this, v, nbOk, nbAbbrechen);
    // The dialog just reports the choice; MenueBefehl continues on mrOk and stops on any other
    // result.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

QString TfmFremwBewertungWarnung::Text()
{
    return QStringList {
        QStringLiteral("Beachten Sie bitte folgende Punkte, bevor Sie die Fremdwährungsbewertung durchführen:"),
        QString(),
        QStringLiteral("1. Tragen Sie bei allen Fremdwährungen, welche Sie verwenden, den An- und Verkaufskurs des "),
        QStringLiteral("Bewertungsstichtages ein. Die Bewertung erfolgt mit den gespeicherten Kursen."),
        QString(),
        QStringLiteral("2. Erstellen Sie unbedingt eine Datensicherung!"),
        QStringLiteral("(z.B. Extras->Datenbank->Schnell-Sichern)"),
        QString(),
        QStringLiteral("3. Sollte ein OP mit einem Zahlungsdatum, welches nach dem Stichtag liegt, bereits ausgeglichen worden "),
        QStringLiteral("sein, so wird die Bewertung zum Stichtag trotzdem durchgeführt. Gleichzeitig wird mit dem Zahlungsdatum "),
        QStringLiteral("eine Korrektur der Kursdifferenz gebucht, damit der OP wieder ausgeglichen ist. Es empfiehlt sich daher, "),
        QStringLiteral("diese Bewertung vor einem nachfolgenden Monatsabschluss durchzuführen."),
        QString(),
        QStringLiteral("4. Kontrollieren Sie die erstellten Bewertungsbuchungen, bevor Sie weiterarbeiten!"),
    }.join(u'\n');
}

TfmFremdwaehrungsbewertung::TfmFremdwaehrungsbewertung(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmFremdwaehrungsbewertung"));
    setWindowTitle(QStringLiteral("Fremdwährungsbewertung"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    int zeile = 0;
    // Adds a labelled row and advances zeile, which is captured by reference, so the order of the
    // calls is the order on the form. The field spans two columns, because the account row further
    // down needs a separate column for the account's name.
    const auto feld = [&](const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        g->addWidget(l, zeile, 0);
        g->addWidget(w, zeile, 1, 1, 2);
        ++zeile;
    };
    meBuchungstext = new QPlainTextEdit(this);
    meBuchungstext->setObjectName(QStringLiteral("meBuchungstext"));
    meBuchungstext->setPlainText(QStringLiteral("Fremdwährungsbewertung:"));
    // Tab leaves the field instead of inserting a tab character, as in the single-line fields.
    meBuchungstext->setTabChangesFocus(true);
    meBuchungstext->setMaximumHeight(60);
    feld(QStringLiteral("Buchungstext:"), meBuchungstext);
    edStichtag = new TDateEdit(this);
    edStichtag->setObjectName(QStringLiteral("edStichtag"));
    feld(QStringLiteral("Stichtag:"), edStichtag);
    edBelegart = new TMkSpeedEdit(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    BelegartKurznameFeld(edBelegart, this);
    feld(QStringLiteral("Belegart:"), edBelegart);
    edBelegnummer = new TMkEdit(this);
    edBelegnummer->setObjectName(QStringLiteral("edBelegnummer"));
    feld(QStringLiteral("Belegnummer:"), edBelegnummer);
    edKonto = new TMkSpeedEdit(this);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    auto* edKontoBez = new TMkEdit(this);
    edKontoBez->setObjectName(QStringLiteral("edKontoBez"));
    edKontoBez->setReadOnly(true);
    // The name is display only, so the keyboard focus skips it.
    edKontoBez->setFocusPolicy(Qt::NoFocus);
    auto* lk = new QLabel(QStringLiteral("Kurdiff.-Konto:"), this);
    lk->setBuddy(edKonto);
    g->addWidget(lk, zeile, 0);
    g->addWidget(edKonto, zeile, 1);
    g->addWidget(edKontoBez, zeile, 2);
    ++zeile;
    // The selector ties the number field to the name field. ok() and profilLaden call its
    // edKontoExit after the number may have changed.
    fKonto = new TKontoselector(this);
    fKonto->SetModus(kmSachkonto);
    fKonto->SetedKonto(edKonto);
    fKonto->SetedKontoBez(edKontoBez);
    cbKunden = new QCheckBox(QStringLiteral("Kunden OPs"), this);
    cbKunden->setObjectName(QStringLiteral("cbKunden"));
    cbKunden->setChecked(true);
    cbLieferanten = new QCheckBox(QStringLiteral("Lieferanten OPs"), this);
    cbLieferanten->setObjectName(QStringLiteral("cbLieferanten"));
    cbLieferanten->setChecked(true);
    cbBestandskonten = new QCheckBox(QStringLiteral("Bestandskonten"), this);
    cbBestandskonten->setObjectName(QStringLiteral("cbBestandskonten"));
    // Without a domestic currency the label is built with an empty name.
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    cbEURBestandskonten = new QCheckBox(QStringLiteral("auch Bestandskonten mit ") + (inland ? inland->Bezeichnung : QString())
                                            + QStringLiteral(" in den Stammdaten"),
                                        this);
    cbEURBestandskonten->setObjectName(QStringLiteral("cbEURBestandskonten"));
    // The handler hangs on clicked, which setChecked does not emit. Loading the profile or ticking
    // a box in einerBleibt therefore does not call it again.
    for (QCheckBox* cb : {cbKunden, cbLieferanten, cbBestandskonten, cbEURBestandskonten}) {
        g->addWidget(cb, zeile++, 1, 1, 2);
        ConnectGuarded(cb, &QCheckBox::clicked, [this, cb] { einerBleibt(cb); });
    }
    okAbbrechen(this, v, nbOk, nbAbbrechen);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* aOk = new QAction(QStringLiteral("&OK"), this);
    auto* aAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    addAction(aOk);
    addAction(aAbbrechen);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { ok(); });
    ConnectGuarded(aOk, &QAction::triggered, [this] { ok(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(aAbbrechen, &QAction::triggered, [this] { SetModalResult(mrCancel); });

    // The end of the current fiscal year is the usual key date; without a fiscal year the current
    // time is used.
    edStichtag->SetAsDateTime(AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime::Now());
    // This comes last, because it writes to the fields, the boxes and the selector created above
    // and replaces their defaults.
    profilLaden();
}

TfmFremdwaehrungsbewertung::~TfmFremdwaehrungsbewertung() = default;

void TfmFremdwaehrungsbewertung::einerBleibt(QCheckBox* geklickt)
{
    // At least one kind of account must stay selected. The fourth box does not count, since it
    // merely extends cbBestandskonten. Clearing the last box ticks cbLieferanten, unless that was
    // the one clicked; then cbKunden is ticked.
    if (cbKunden->isChecked() || cbLieferanten->isChecked() || cbBestandskonten->isChecked())
        return;
    (geklickt == cbLieferanten ? cbKunden : cbLieferanten)->setChecked(true);
}

int32_t TfmFremdwaehrungsbewertung::belegartID()
{
    // 0 stands for a short name without a document type, and ok() relies on it for its error
    // message.
    const auto art = BelegartZuKurzname(edBelegart->text());
    return art ? int32_t(art->fID) : 0;
}

void TfmFremdwaehrungsbewertung::ok()
{
    // Moving the focus makes the field being edited lose it first, so its leave handling runs
    // before the values are read.
    nbOk->setFocus();
    // The exception ends ok() at the first error. SetModalResult is not reached, so the dialog
    // stays open with the focus in the field concerned.
    const auto fehler = [](QWidget* w, const QString& text) {
        w->setFocus();
        throw EValidationViolation(text);
    };
    if (edBelegart->text().trimmed().isEmpty())
        fehler(edBelegart, QStringLiteral("Belegart darf nicht leer sein!"));
    const int32_t art = belegartID();
    if (art == 0)
        fehler(edBelegart, QStringLiteral("Belegart nicht gefunden!"));
    if (edBelegnummer->text().trimmed().isEmpty())
        fehler(edBelegnummer, QStringLiteral("Belegnummer darf nicht leer sein!"));
    // The selector has to process the current text before Konto() is asked. An empty field gives a
    // null account, whatever the selector still holds.
    fKonto->edKontoExit();
    TKonto* konto = edKonto->text().trimmed().isEmpty() ? nullptr : fKonto->Konto();
    // The account is mandatory only when balance accounts are valued; for customers and suppliers
    // alone it may be missing and null is passed on.
    if (cbBestandskonten->isChecked()) {
        if (!konto)
            fehler(edKonto, QStringLiteral("Konto darf nicht leer sein!"));
        TSachkonto sk;
        // An account whose record cannot be read is rejected with the same message as a taxable
        // one. The read comes first, because the following checks use the fields of sk.
        if (!LiesID(sk, konto->fSachkonto_ID) || sk.LMwst_Art_Nr() != maKeine)
            fehler(edKonto, QStringLiteral("Konto muss \"nicht Steuerbar\" sein!"));
        if (sk.fOP_Verwaltung)
            fehler(edKonto, QStringLiteral("Konto darf nicht auf OP-Verwalung eingestellt sein!"));
    }
    const TDateTime stichtag = edStichtag->GetAsDateTime();
    // The key date may lie in any existing fiscal year, not just the current one.
    if (!TBuchungsjahr::CreateByDate(stichtag))
        fehler(edStichtag, QStringLiteral("Datum muss inerhalb eines Buchungsjahres liegen!"));

    TFremdwaehrungsbewertungMgr mgr;
    mgr.Belegdatum = stichtag;
    mgr.SKonto(konto);
    mgr.Buchungstext = meBuchungstext->toPlainText();
    // The manager receives a pointer, so the record lives in the same scope and outlasts the run
    // of Start.
    TBaseBelegart belegart;
    LiesID(belegart, art);
    mgr.SBelegart(&belegart);
    mgr.FuerKunden = cbKunden->isChecked();
    mgr.FuerSachkonten = cbBestandskonten->isChecked();
    // The fourth box can stay ticked while cbBestandskonten is off; it then has no effect.
    mgr.FuerEURSachkonten = cbBestandskonten->isChecked() && cbEURBestandskonten->isChecked();
    mgr.FuerLieferanten = cbLieferanten->isChecked();
    mgr.Belegnummer = edBelegnummer->text().trimmed();
    {
        // The inner block ends the wait state before the results are taken over and the dialog
        // closes.
        TWaitScope warten;
        mgr.Start();
    }
    // The manager is local, so its result is stored in the form before it goes away.
    fBuchungen = mgr.Buchungen();
    // This is reached only when Start did not throw, so a failed run leaves the stored settings as
    // they were.
    profilSpeichern();
    SetModalResult(mrOk);
}

void TfmFremdwaehrungsbewertung::profilSpeichern()
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    // The profile consists of eight lines: four texts, then the four boxes as "1" or "0".
    // profilLaden reads them by position, so both methods must keep the same order. The posting
    // text may contain line breaks, which would shift the lines after it; as Base64 it stays on
    // one line, so "A", a line break and "B" become "QQpC".
    QStringList zeilen {edBelegart->text().trimmed(), edKonto->text().trimmed(), edBelegnummer->text().trimmed(),
                        QString::fromLatin1(meBuchungstext->toPlainText().toUtf8().toBase64())};
    for (QCheckBox* cb : {cbKunden, cbLieferanten, cbBestandskonten, cbEURBestandskonten})
        zeilen << (cb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QIODevice* s = p->stream();
    // Writing starts at the beginning and overwrites the old content. If that had 120 bytes and
    // the new one has 100, 20 blanks follow; they land on the last line, where profilLaden trims
    // them.
    s->seek(0);
    s->write(zeilen.join(u'\n').toUtf8());
    // A shorter profile must not keep the tail of a longer one.
    if (s->size() > s->pos())
        s->write(QByteArray(int(s->size() - s->pos()), ' '));
}

void TfmFremdwaehrungsbewertung::profilLaden()
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    p->stream()->seek(0);
    const QStringList z = QString::fromUtf8(p->stream()->readAll()).split(u'\n');
    // An empty or incomplete profile is ignored as a whole, so the defaults of the constructor
    // remain.
    if (z.size() < 8)
        return;
    edBelegart->setText(z[0].trimmed());
    // Setting the text alone does not inform the selector, hence the explicit edKontoExit for a
    // number that is not empty.
    edKonto->setText(z[1].trimmed());
    if (!z[1].trimmed().isEmpty())
        Application().Guard(this, [this] { fKonto->edKontoExit(); });
    edBelegnummer->setText(z[2].trimmed());
    meBuchungstext->setPlainText(QString::fromUtf8(QByteArray::fromBase64(z[3].trimmed().toLatin1())));
    QCheckBox* const boxen[] = {cbKunden, cbLieferanten, cbBestandskonten, cbEURBestandskonten};
    for (int i = 0; i < 4; ++i)
        boxen[i]->setChecked(z[4 + i].trimmed() == QLatin1String("1"));
}

void TfmFremdwaehrungsbewertung::MenueBefehl(QWidget* owner)
{
    // The user check comes before the first window, so a user it rejects with an exception sees
    // neither the warning nor the dialog.
    TfmMainFibu::FibuBenutzerPruefen();
    {
        // The block destroys the warning before the input dialog is created; without confirmation
        // the command ends here.
        std::unique_ptr<TfmFremwBewertungWarnung> w(TFormBase::CreateForm<TfmFremwBewertungWarnung>(owner));
        if (w->ShowModal() != mrOk)
            return;
    }
    std::unique_ptr<TfmFremdwaehrungsbewertung> d(TFormBase::CreateForm<TfmFremdwaehrungsbewertung>(owner));
    // The result is not needed, because ok() has already run the valuation and saved the profile
    // by the time the dialog closes.
    d->ShowModal();
}
