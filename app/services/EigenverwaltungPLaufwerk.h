#pragma once
// The working folders of the in-house customer administration on the shared customer drive: one
// folder per month ("yyyymm"), programme group and customer ("<company> <account number>"), each
// with the sub-folder "orig" that the user works in. Lists the months a customer has a folder
// for and gives (and for a new month creates) the folder of a month.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// What the in-house administration entry of a customer gives: its account number and the
// company name of its address.
struct TEVPLaufwerkEintrag {
    QString Ktonr;
    QString Firmenname;
};

class TEVPLaufwerk {
public:
    // wurzel: the root of the customer drive; empty takes the configured one (StandardWurzel).
    explicit TEVPLaufwerk(const QString& wurzel = QString());
    ~TEVPLaufwerk();

    // The configured root: key "PLaufwerk" of section "Pfade" of the program's ini file, by
    // default "/mnt/p" (where the share is mounted).
    static QString StandardWurzel();
    // The group folder name of a programme category; empty for categories 12 and above.
    static QString GetGruppenName(int Gruppe);

    // The months with a folder of the customer in the group, ascending, then "NEU" when the
    // current month has none; owned here and valid until the next call.
    const QStringList& GetListeFuer(const TEVPLaufwerkEintrag& ev, int Gruppe);
    // The "orig" folder of a month ("yyyymm"); "NEU" stands for the current month, whose
    // folder is created (a failure is not reported: opening the folder fails then).
    QString GetDirFuer(const TEVPLaufwerkEintrag& ev, int Gruppe, const QString& Monat);

    const QString& Wurzel() const { return FWurzel; }

private:
    void CheckDirList();
    void ReadDirList();
    QString KundenOrdner(const TEVPLaufwerkEintrag& ev) const;

    QString FWurzel;
    QStringList FListeFuer;
    // Month, group folder and customer folder of every customer folder, upper case, joined by
    // "/"; none until the drive was read.
    std::unique_ptr<QStringList> FDirList;
};
