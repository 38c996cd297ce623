#pragma once
// The ticket list of one customer account from the in-house ticket system: the connection and
// session (login from the current user's fields, fallback passwords from settings), the search
// with or without the closed tickets, the state filter of the list, and attaching a file to the
// chosen ticket as an internal note.

#include "app/services/GenericTicketConnector.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QRadioButton;
class QTreeWidget;
class TSBenutzer;

// The current user's fields the login is made of.
struct TOTRSBenutzer {
    QString Anmeldename, Information_3, Information_4, Passwort;
};

class TfrmOTRSBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOTRSBrowser(QWidget* parent = nullptr);
    ~TfrmOTRSBrowser() override;

    void SetKtonr(const QString& ktonr) { FKtonr = ktonr; }
    QString Ktonr() const { return FKtonr; }

    // Empties the list, lets pending messages run, loads and shows the tickets.
    void ReLoad();
    // Shows the loaded tickets through the state filter.
    void Refresh();
    void rbNurOffeneClick();
    void rbAlleClick();
    void vtvDataDblClick();
    // Attaches the file to the selected ticket; raises when none is selected, the file is
    // missing or the service refuses.
    void AddFileToSelected(const QString& subject, const QString& fileName);

    int FSelected = -1;
    bool FHasAlle = false;
    QTreeWidget* vtvData = nullptr;
    QRadioButton* rbAlle = nullptr;
    QRadioButton* rbNurOffene = nullptr;

    // A setting of the program's ini file (section "EV"); unset: read from the ini file.
    static std::function<QString(const QString& key, const QString& def)> EinstellungLesen;
    // The current user; unset: the system user of the log-in.
    static std::function<TOTRSBenutzer()> BenutzerLesen;
    // The login fields of a user record, the ticket password decrypted.
    static TOTRSBenutzer BenutzerVon(const TSBenutzer& s);
    // The current user's ticket-system login and the password tried first with it.
    static std::pair<QString, QString> Zugang();

private:
    void TicketsLaden();
    void Verbinden();
    int SelektierterIndex() const;

    QString FKtonr;
    std::unique_ptr<TGenericTicketConnector> FConnector;
    QString FSessionID;
    QStringList FTicketIDs;
    std::vector<TOTRSTicket> FTickets;
};
