#pragma once
// The result of a journal check: one node per journal entry with findings, its findings below.
// Enter checks the chosen entry again and shows what it finds now.

#include "base/forms/FBase.h"

#include <QtCore/QStringList>

#include <functional>

class QPushButton;
class QTreeWidget;
class TJournalHeader;
class TJournalKorrektur2;

// Shows one journal entry in the journal search's result window; the booking module installs
// it, until then the user hears that it is not available yet.
std::function<void(TJournalHeader& kopf)>& JournalEintragZeigen();

class TfmJournalKorrekturErgebnis : public TFormBase {
    Q_OBJECT
public:
    explicit TfmJournalKorrekturErgebnis(QWidget* owner = nullptr);

    // Shows the findings of a finished checker; the window keeps no reference to it.
    void Anzeigen(const TJournalKorrektur2& pruefer);
    // Checks the entry of the chosen node again (with debug set) and shows its findings in place.
    void ErneutPruefen();
    // The keys of the tree: "j" shows the chosen entry, "i" hides it for good, "d" checks it
    // again with the checker's debug output and leaves the tree as it is.
    void EintragZeigen();
    void Ignorieren();
    void DebugPruefen();

    // The entries hidden for good, by journal-header id, kept per client in the export folder.
    static QString IgnoreDatei();
    const QStringList& IgnoreListe() const { return fIgnoreList; }

    QTreeWidget* tvFehler;
    QPushButton* nbSchliessen = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32_t gewaehlterKopf() const;
    QStringList fIgnoreList;
};

// Checks the whole journal (or converts it from data version 0 to 1) under the wait window and
// opens the result window "Journalüberprüfung"; returns it.
TfmJournalKorrekturErgebnis* JournalPruefen(bool konvertieren, QWidget* owner = nullptr);
