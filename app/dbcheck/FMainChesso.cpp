/*
 * Carries the settings of the database check between a TDBCheckConfig and the fields of a dialog.
 * The constructor builds the fields, wires the buttons, reads the settings and shows them through
 * fuellen; uebernehmen takes the fields back before a save, a run or a schedule, and geaendert
 * compares both sides when the window is to close. The actions that save, run or schedule go
 * through sicher, which turns a raised Exception into a message. The close button, the window
 * frame and Escape all meet the same question in schliessenErlaubt.
 */
#include "app/dbcheck/FMainChesso.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/Rtl.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmMainChesso::TfmMainChesso(const QString& konfigOrdner, const QString& benutzer, const QString& passwort, QWidget* parent)
    : QDialog(parent), FConfig(konfigOrdner), FBenutzer(benutzer), FPasswort(passwort)
{
    setObjectName(QStringLiteral("fmMainChesso"));
    setWindowTitle(QStringLiteral("Regelmäßiges DB-Prüfen/Sichern einrichten"));
    auto* form = new QFormLayout;
    // The member pointer comes in by reference, so one call creates the field, names it and stores
    // it; the order of the calls is the order of the rows.
    const auto zeile = [&](const char* text, QLineEdit*& ed, const char* name) {
        ed = new QLineEdit(this);
        ed->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(text), ed);
    };
    const auto haken = [&](const char* text, QCheckBox*& cb, const char* name) {
        cb = new QCheckBox(QString::fromUtf8(text), this);
        cb->setObjectName(QString::fromLatin1(name));
        form->addRow(cb);
    };
    zeile("Bravell Exe:", edFIBU, "edFIBU");
    zeile("Kommandozeilen-Param.:", edCmdLine, "edCmdLine");
    zeile("Log:", edLog, "edLog");
    zeile("Uhrzeit:", edUhrzeit, "edUhrzeit");
    haken("Vor dem Prüfen alle Benutzer abmelden", cbAlleAbmelden, "cbAlleAbmelden");
    haken("Alle Mandanten Sichern", cbDBSichern, "cbDBSichern");
    zeile("Ordner für Sicherungen:", edDBSichernDir, "edDBSichernDir");
    zeile("Benutzername:", edBenutzer, "edBenutzer");
    zeile("Passwort:", edPasswort, "edPasswort");
    edPasswort->setEchoMode(QLineEdit::Password);
    haken("Aktuelle Sicherung in Tages Ordner Kopieren (...\\Tag\\1_Mo, ..\\Tag\\2_Di, ...)", cbTag, "cbTag");
    haken("Aktuelle Sicherung in Wochen Ordner Kopieren (...\\Woche\\1_KW1, ..\\Woche\\2_KW2, ...)", cbWoche, "cbWoche");
    haken("Aktuelle Sicherung in Monats Ordner Kopieren (...\\Monat\\1_Jän, ..\\Monat\\2_Feb, ...)", cbMonat, "cbMonat");

    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [&](const char* text, QPushButton*& b, const char* name) {
        b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so without this Enter in a line edit would
        // press one of them.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    };
    knopf("Speichern", btSpeichern, "btSpeichern");
    knopf("Speichern und Starten", btSpeichernStarten, "btSpeichernStarten");
    knopf("Geplanten Task anlegen", btTask, "btTask");
    knopf("Schließen", btSchliessen, "btSchliessen");
    auto* layout = new QVBoxLayout(this);
    // form and knoepfe were created without a parent; from here on the window's layout owns them.
    layout->addLayout(form);
    layout->addLayout(knoepfe);

    connect(btSpeichern, &QPushButton::clicked, this, [this] { sicher([this] { speichern(); }); });
    connect(btSpeichernStarten, &QPushButton::clicked, this, [this] { sicher([this] { speichernUndStarten(); }); });
    connect(btTask, &QPushButton::clicked, this, [this] { sicher([this] { taskAnlegen(); }); });
    connect(btSchliessen, &QPushButton::clicked, this, &QDialog::close);
    // Ticked by the user with no backup login yet: the login the main program handed over.
    connect(cbDBSichern, &QCheckBox::toggled, this, [this](bool an) {
        // A user name already entered stays, and its password with it.
        if (!FFuellen && an && edBenutzer->text().isEmpty()) {
            edBenutzer->setText(FBenutzer);
            edPasswort->setText(FPasswort);
        }
    });

    // Comes after the fields exist, because fuellen writes to each of them.
    FConfig.Read();
    fuellen();
}

void TfmMainChesso::fuellen()
{
    FFuellen = true;
    edFIBU->setText(FConfig.FIBU);
    edCmdLine->setText(FConfig.CmdLine);
    edLog->setText(FConfig.Log);
    edUhrzeit->setText(FConfig.Uhrzeit);
    cbAlleAbmelden->setChecked(FConfig.ALLEAbmelden);
    // This can fire toggled while edBenutzer is still unfilled; FFuellen keeps the handler from
    // taking that for a missing login.
    cbDBSichern->setChecked(FConfig.DBSichern);
    edDBSichernDir->setText(FConfig.DBSichernDir);
    edBenutzer->setText(FConfig.FIBUUserName);
    edPasswort->setText(FConfig.FIBUUserPassword);
    cbTag->setChecked(FConfig.SicherungTag);
    cbWoche->setChecked(FConfig.SicherungWoche);
    cbMonat->setChecked(FConfig.SicherungMonat);
    FFuellen = false;
}

// Path, log, time and folder lose blanks at their ends; the switches, the user name and the
// password are taken exactly as typed.
void TfmMainChesso::uebernehmen()
{
    FConfig.FIBU = edFIBU->text().trimmed();
    FConfig.CmdLine = edCmdLine->text();
    FConfig.Log = edLog->text().trimmed();
    FConfig.Uhrzeit = edUhrzeit->text().trimmed();
    FConfig.ALLEAbmelden = cbAlleAbmelden->isChecked();
    FConfig.DBSichern = cbDBSichern->isChecked();
    FConfig.DBSichernDir = edDBSichernDir->text().trimmed();
    FConfig.FIBUUserName = edBenutzer->text();
    FConfig.FIBUUserPassword = edPasswort->text();
    FConfig.SicherungTag = cbTag->isChecked();
    FConfig.SicherungWoche = cbWoche->isChecked();
    FConfig.SicherungMonat = cbMonat->isChecked();
}

// Trims the same fields as uebernehmen, so a window just taken over counts as unchanged: "
// 21:00:00 " in the field equals a stored "21:00:00".
bool TfmMainChesso::geaendert() const
{
    return edFIBU->text().trimmed() != FConfig.FIBU || edCmdLine->text() != FConfig.CmdLine || edLog->text().trimmed() != FConfig.Log
        || edUhrzeit->text().trimmed() != FConfig.Uhrzeit || cbAlleAbmelden->isChecked() != FConfig.ALLEAbmelden
        || cbDBSichern->isChecked() != FConfig.DBSichern || edDBSichernDir->text().trimmed() != FConfig.DBSichernDir
        || edBenutzer->text() != FConfig.FIBUUserName || edPasswort->text() != FConfig.FIBUUserPassword
        || cbTag->isChecked() != FConfig.SicherungTag || cbWoche->isChecked() != FConfig.SicherungWoche
        || cbMonat->isChecked() != FConfig.SicherungMonat;
}

// Exceptions must not leave a Qt slot, so they end here. The caller does not learn of the failure
// from the call; one that needs to know sets a flag as the last step of fn, as schliessenErlaubt
// does.
void TfmMainChesso::sicher(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
    }
}

void TfmMainChesso::speichern()
{
    uebernehmen();
    FConfig.Write();
}

void TfmMainChesso::speichernUndStarten()
{
    // When saving raises, the wait display is never started and no check runs.
    speichern();
    WaitStart();
    // The destructor ends the wait display on every way out; if JetztPruefen raises, it runs
    // before sicher shows the error.
    struct Ende {
        ~Ende() { WaitStop(); }
    } ende;
    WaitInit(0, 100, QStringLiteral("Ausführen"));
    WaitInfo(1, QStringLiteral("Ausführen ") + FConfig.FIBU);
    const int rc = FConfig.JetztPruefen(LetzteAusgabe);
    // The exit code picks both the text and the icon: 3 gives "Die Prüfung endete mit dem Fehler
    // 3." as an error. Output of nothing but blanks adds no empty paragraph.
    const QString kopf = rc == 0 ? QStringLiteral("Die Prüfung wurde beendet.")
                                 : QStringLiteral("Die Prüfung endete mit dem Fehler %1.").arg(rc);
    UiServices().MessageDlg(LetzteAusgabe.trimmed().isEmpty() ? kopf : kopf + QStringLiteral("\r\n\r\n") + LetzteAusgabe.trimmed(),
                            rc == 0 ? mtInformation : mtError, mbOKOnly, 0);
}

void TfmMainChesso::taskAnlegen()
{
    uebernehmen();
    const QString meldung = FConfig.ZeitplanAnlegen();
    // The beginning of the returned text is all that tells failure from success here, so messages
    // of ZeitplanAnlegen must keep "Fehler" in front when they report one.
    UiServices().MessageDlg(meldung, meldung.startsWith(QStringLiteral("Fehler")) ? mtError : mtInformation, mbOKOnly, 0);
}

bool TfmMainChesso::schliessenErlaubt()
{
    if (!geaendert())
        return true;
    const int antwort = UiServices().MessageDlg(QStringLiteral("Änderungen Speichern?"), mtConfirmation, mbYesNoCancel, 0);
    // An answer of 0 counts as Cancel, so the window stays open unless Yes or No was chosen.
    if (antwort == mrCancel || antwort == 0)
        return false;
    if (antwort == mrYes) {
        // Set only after speichern has returned; a failed save leaves it false, and the window
        // stays open with the entries.
        bool gespeichert = false;
        sicher([&] {
            speichern();
            gespeichert = true;
        });
        return gespeichert;
    }
    return true;
}

void TfmMainChesso::closeEvent(QCloseEvent* e)
{
    if (schliessenErlaubt())
        e->accept();
    else
        e->ignore();
}

// Escape reaches a dialog through reject and not through closeEvent, so the question is asked here
// as well.
void TfmMainChesso::reject()
{
    if (schliessenErlaubt())
        QDialog::reject();
}
