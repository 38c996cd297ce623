/*
 * Gathers the settings for one correction run in a modal dialog and passes them to a
 * TOPVereinnahmtNichtNullKorrektur, which does the actual work. VerreinnahmtKorrekturZeigen
 * creates and shows the dialog; Ausfuehren then reads the fields, starts the run under the wait
 * display and closes with mrOk. The fields are bound to no record, so nothing carries over: a new
 * dialog starts with an empty date and four ticked options.
 */
#include "app/masterdata/FVerreinnahmtKorrektur.h"

#include "app/masterdata/FBelegart.h"
#include "app/masterdata/Kontoselector.h"
#include "app/settlement/OPVereinnahmtKorrektur.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

TfmVerreinnahmtKorrektur::TfmVerreinnahmtKorrektur(QWidget* owner) : TFormWerkzeugD(owner, QStringLiteral("Abbrechen"))
{
    setObjectName(QStringLiteral("fmVerreinnahmtKorrektur"));
    setWindowTitle(QStringLiteral("Vereinnahmt Korrigieren"));
    nbOk->setText(QStringLiteral("Ok"));
    SetMode(dmChange);
    auto* zeile = new QHBoxLayout;
    felder()->addLayout(zeile);
    edAbDatum = new TMkDateEditEx(this);
    edAbDatum->setObjectName(QStringLiteral("edAbDatum"));
    edAbDatum->SetEmptyDate(true);
    edBelegart = new TMkSpeedEdit(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    edBelegart->setMaxLength(10);
    BelegartKurznameFeld(edBelegart, this);
    edKonto = new TMkSpeedEdit(this);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKonto->setMaxLength(12);
    edKontoBez = new QLineEdit(this);
    edKontoBez->setObjectName(QStringLiteral("edKontoBez"));
    edKontoBez->setReadOnly(true);
    edKontoBez->setFocusPolicy(Qt::NoFocus);
    // The selector works on the two edits handed to it, so both must exist by now. Ausfuehren asks
    // the selector, not the edit, for the account.
    ks = new TKontoselector(this);
    ks->SetModus(kmSachkonto);
    ks->SetedKonto(edKonto);
    ks->SetedKontoBez(edKontoBez);
    for (QWidget* w : std::initializer_list<QWidget*> {edAbDatum, edBelegart, edKonto, edKontoBez})
        zeile->addWidget(w);
    auto* boxen = new QHBoxLayout;
    felder()->addLayout(boxen);
    auto box = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(true);
        boxen->addWidget(c);
        return c;
    };
    cbBJEnde = box("cbBJEnde", QStringLiteral("BJEnde"));
    cbAnzahlungsrechnung = box("cbAnzahlungsrechnung", QStringLiteral("Anzahlungsrechnung"));
    cbVereinnahmt = box("cbVereinnahmt", QStringLiteral("Vereinnahmt"));
    cbNurOPZusAufloesen = box("cbNurOPZusAufloesen", QStringLiteral("nur OP-Zus. auflösen"));
    resize(560, 110);
}

TfmVerreinnahmtKorrektur::~TfmVerreinnahmtKorrektur() = default;

void TfmVerreinnahmtKorrektur::Ausfuehren()
{
    // The field being typed in is taken over first.
    nbOk->setFocus(Qt::OtherFocusReason);
    // Called directly so that the selector has dealt with the typed number before Konto() is read
    // below.
    ks->edKontoExit();
    const auto art = BelegartZuKurzname(edBelegart->text());
    TOPVereinnahmtNichtNullKorrektur korrektur;
    korrektur.SGegenKonto(ks->Konto());
    korrektur.SbuchenAbDatum(edAbDatum->GetAsDateTime());
    korrektur.SBJEnde(cbBJEnde->isChecked());
    korrektur.SAnzahlungsRechnungen(cbAnzahlungsrechnung->isChecked());
    korrektur.SVereinnahmtRechnungen(cbVereinnahmt->isChecked());
    // A short name that finds no document type does not stop the run; it goes on with ID 0.
    korrektur.SBelegart_ID(art ? int32_t(art->fID) : 0);
    korrektur.SNurZuweisungenAufloesen(cbNurOPZusAufloesen->isChecked());
    WaitStart();
    {
        // The guard ends the wait display even if Start throws. In that case mrOk below is not set
        // either.
        auto stop = qScopeGuard([] { WaitStop(); });
        korrektur.Start();
    }
    SetModalResult(mrOk);
}

void VerreinnahmtKorrekturZeigen()
{
    // Created without a parent, so the pointer here is what frees the dialog after ShowModal
    // returns.
    std::unique_ptr<TfmVerreinnahmtKorrektur> d(TFormBaseDetail::CreateForParent<TfmVerreinnahmtKorrektur>(nullptr, nullptr));
    if (QWidget* main = TApplication::Instance().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    d->ShowModal();
}
