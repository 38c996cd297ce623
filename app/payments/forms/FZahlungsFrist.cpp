/*
 * Builds and runs the modal dialog that asks for a due-by date, discount and invoice-date limit
 * and, in batch mode, for weekdays and a number of days. The opener sets mode and date before
 * showing; FormShow then loads the stored profile into the weekday panel and derives the weekday
 * list from the boxes. Later toggles of a weekday go through wochentageRegel, so the list follows
 * the boxes while the dialog is open. OK writes the profile back in batch mode before it closes
 * the dialog, and the opener reads the result through the getters and the public edits.
 */
#include "app/payments/forms/FZahlungsFrist.h"

#include "app/printing/ListenDruck.h"

#include "base/records/SSTypes.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

TfmZahlungsFrist::TfmZahlungsFrist(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungsFrist"));
    SetCaption(QStringLiteral("Zahlungsfrist"));
    auto* layout = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edDatum = new QLineEdit(this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    auto* lb = new QLabel(QStringLiteral("Fällig bis:"), this);
    lb->setBuddy(edDatum);
    f->addRow(lb, edDatum);
    cbSkonto = new QCheckBox(QStringLiteral("Mit Skonto"), this);
    cbSkonto->setObjectName(QStringLiteral("cbSkonto"));
    cbSkonto->setChecked(true);
    f->addRow(cbSkonto);
    cbRechnungsdatum = new QCheckBox(QStringLiteral("Rechnungsdatum vor:"), this);
    cbRechnungsdatum->setObjectName(QStringLiteral("cbRechnungsdatum"));
    edRechnungsdatum = new QLineEdit(this);
    edRechnungsdatum->setObjectName(QStringLiteral("edRechnungsdatum"));
    edRechnungsdatum->setEnabled(false);
    f->addRow(cbRechnungsdatum, edRechnungsdatum);
    layout->addLayout(f);
    pnTage = new QWidget(this);
    pnTage->setObjectName(QStringLiteral("pnTage"));
    auto* tage = new QFormLayout(pnTage);
    tage->setContentsMargins(0, 0, 0, 0);
    nbTage = new QSpinBox(pnTage);
    nbTage->setObjectName(QStringLiteral("nbTage"));
    nbTage->setRange(0, 99);
    nbTage->setValue(13);
    auto* lbTage = new QLabel(QStringLiteral("Tage:"), pnTage);
    lbTage->setBuddy(nbTage);
    tage->addRow(lbTage, nbTage);
    const char* const namen[7] = {"cbMontag", "cbDienstag", "cbMittwoch", "cbDonnerstag", "cbFreitag", "cbSamstag", "cbSonntag"};
    const char* const texte[7] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    for (int i = 0; i < 7; ++i) {
        cbWochentag[i] = new QCheckBox(QString::fromUtf8(texte[i]), pnTage);
        cbWochentag[i]->setObjectName(QLatin1String(namen[i]));
        // The default state (Monday, Wednesday, Friday) is set before toggled is connected.
        // Otherwise wochentageRegel would run while later boxes and cbVorabBezahlen do not exist
        // yet.
        cbWochentag[i]->setChecked(i == 0 || i == 2 || i == 4);
        tage->addRow(cbWochentag[i]);
        connect(cbWochentag[i], &QCheckBox::toggled, this, [this] { wochentageRegel(); });
    }
    cbVorabBezahlen = new QCheckBox(QStringLiteral("vorab bezahlen"), pnTage);
    cbVorabBezahlen->setObjectName(QStringLiteral("cbVorabBezahlen"));
    cbVorabBezahlen->setChecked(true);
    tage->addRow(cbVorabBezahlen);
    pnTage->hide();
    layout->addWidget(pnTage);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    // Makes a shortcut that works wherever the focus is in the dialog; without addAction the key
    // would not be bound to the window. F12 and Escape thus run the same code as the two buttons.
    const auto aktion = [this](const char* name, const QKeySequence& k) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    // The date edit of the limit only while the limit is chosen.
    connect(cbRechnungsdatum, &QCheckBox::toggled, edRechnungsdatum, &QWidget::setEnabled);
    // Only OK stores the profile, so a cancelled dialog leaves the saved choice as it was. The
    // lines have the form FormShow parses, for example "cbMontag.Checked=1" and "nbTage.Value=13".
    const auto ok = [this] {
        if (FBatchMode) {
            QStringList zeilen;
            for (const QCheckBox* c : cbWochentag)
                zeilen << c->objectName() + QStringLiteral(".Checked=") + (c->isChecked() ? u'1' : u'0');
            for (const QCheckBox* c : {cbVorabBezahlen, cbSkonto})
                zeilen << c->objectName() + QStringLiteral(".Checked=") + (c->isChecked() ? u'1' : u'0');
            zeilen << nbTage->objectName() + QStringLiteral(".Value=") + QString::number(nbTage->value());
            ListenDruck::SpeichereProfilzeilen(1, profilName(), zeilen);
        }
        SetModalResult(mrOk);
    };
    ConnectGuarded(nbOK, &QPushButton::clicked, ok);
    ConnectGuarded(aktion("miOK", QKeySequence(Qt::Key_F12)), &QAction::triggered, ok);
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(aktion("miAbbrechen", QKeySequence(Qt::Key_Escape)), &QAction::triggered, [this] { SetModalResult(mrCancel); });
    activeControls->activeAtChange = edDatum;
    setFixedSize(sizeHint());
}

QString TfmZahlungsFrist::profilName() const
{
    // These strings are the keys for both saving and loading, one for each kind of run. A changed
    // letter would leave profiles already stored under the old key unread.
    return FZahlungsverkehrModus == zvEinziehung ? QStringLiteral("FZahlunsgFrist_Einziehung")
           : FZahlungsverkehrModus == zvMahnung  ? QStringLiteral("FZahlunsgFrist_Mahnung")
                                                 : QStringLiteral("FZahlunsgFrist");
}

void TfmZahlungsFrist::FormShow()
{
    pnTage->setVisible(FBatchMode);
    if (FBatchMode) {
        // "name.Checked=0|1" and "nbTage.Value=n" lines; unknown names are left alone.
        for (const QString& zeile : ListenDruck::LadeProfilzeilen(1, profilName())) {
            // "cbSamstag.Checked=1" splits into the name "cbSamstag.Checked" and the value "1";
            // the part before the dot finds the check box. A line without "=" is skipped, a value
            // other than "1" unchecks the box, and the spin box holds the number of days within 0
            // to 99.
            const qsizetype gleich = zeile.indexOf(u'=');
            const QString name = zeile.left(gleich), wert = zeile.mid(gleich + 1);
            if (gleich < 0)
                continue;
            if (name == nbTage->objectName() + QStringLiteral(".Value"))
                nbTage->setValue(wert.toInt());
            else if (auto* c = findChild<QCheckBox*>(name.section(u'.', 0, 0)); c && name.endsWith(QStringLiteral(".Checked")))
                c->setChecked(wert == QStringLiteral("1"));
        }
    }
    setFixedSize(sizeHint());
    // Called even when no profile was loaded, because a dialog opened with the defaults has fired
    // no toggle yet and FWochentage would still be empty. With the defaults it becomes 1, 3, 5.
    wochentageRegel();
    TFormBaseDetail::FormShow();
    fMode = dmView;
}

void TfmZahlungsFrist::wochentageRegel()
{
    // The list is rebuilt from scratch on each call, so no day appears twice and the order stays
    // ascending: Monday and Saturday give 1, 6. In that case cbVorabBezahlen is unchecked and
    // locked; unchecking Saturday unlocks it again but does not bring the check mark back.
    FWochentage.clear();
    for (int i = 0; i < 7; ++i)
        if (cbWochentag[i]->isChecked())
            FWochentage << i + 1;
    const bool wochenende = cbWochentag[5]->isChecked() || cbWochentag[6]->isChecked();
    if (wochenende)
        cbVorabBezahlen->setChecked(false);
    cbVorabBezahlen->setEnabled(!wochenende);
}

bool TfmZahlungsFrist::MitSkonto() const { return cbSkonto->isChecked(); }
bool TfmZahlungsFrist::VorabBezahlen() const { return cbVorabBezahlen->isChecked(); }
int TfmZahlungsFrist::batchTage() const { return nbTage->value(); }

void TfmZahlungsFrist::SDatum(TDateTime d) { edDatum->setText(d.ToDate().toString(QStringLiteral("dd.MM.yyyy"))); }

TDateTime TfmZahlungsFrist::DatumVon(QLineEdit* e)
{
    // An empty edit or an impossible day such as 31.02.2024 ends as the null date, so callers have
    // to test for it before they calculate with the result.
    const QDate d = QDate::fromString(e->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? TDateTime::EncodeDate(d.year(), d.month(), d.day()) : TDateTime(NullDateTime);
}
