#pragma once
// The tax office's XML files of every client for one month, as the VAT-return transfer writes
// them below the export folder ("FBFON/<code>/"), and the small status files (".kon") that record
// when a client's files of a kind were last consolidated into a combined file. The dialog
// "FinanzOnline XML Übersicht" lists them.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

enum TXMLKonsolidierungsArt { xaU1, xaU30, xaE1a };
enum TXMLKonsolidierungItemType { xiAll, xiU1, xiU30, xiU31, xiRZ, xiE1a, xiUEB };
constexpr int XMLKonsolidierungItemTypen = 7;

// One client and period: the files found and their times, the last consolidation.
class TXMLKonsolidierungItem {
public:
    static QString DONE_TEXT() { return QStringLiteral("konsolidiert"); }
    static QString NONE_TEXT() { return QStringLiteral("nicht vorhanden"); }

    bool Ausgewaehlt = false;
    int32_t Mandant = 0;
    // The path of each file type found (empty: none); for xiAll nothing.
    std::array<QString, XMLKonsolidierungItemTypen> Dateiname;
    // For xiAll the last consolidation, for a file type the file's time stamp (invalid: none).
    std::array<QDateTime, XMLKonsolidierungItemTypen> LetzteKonsolidierung;
    QString DateinameKons, KonsolDir;
    // The period shown, "yyyy/mm".
    QString Info;
    // The month number of an annual return, else 0.
    int Monat = 0;

    // With kons: xiAll the last consolidation, a file type its time stamp when newer than that,
    // else "konsolidiert". Without kons: a file type's last change or "nicht vorhanden".
    QString GetDisplayText(TXMLKonsolidierungItemType typ, bool kons) const;
};

class TXMLKonsolidierungMgr {
public:
    TXMLKonsolidierungsArt Art = xaU30;
    std::vector<std::unique_ptr<TXMLKonsolidierungItem>> Items;
    QStringList MandantenListe;
    QDate Monat;
    QString RootDir;
    QString DateiName, SubDir;
    QDateTime KonsDate;
    // The program's export folder (ends with a separator), where the consolidated files go.
    QString ExportDir;
    // The code of the open client, whose folder below "EAFON" takes the consolidated file.
    int32_t AktMandant = 0;

    // The items of every client of MandantenListe that has at least one file of the kind.
    void Laden();
    bool HasSelectedItems() const;
    // Marks the selected items as consolidated now: the status file of each is written.
    void Ausfuehren();

    // File name of a client's XML file and of its status file (root folder + code + "/" ...).
    QString XmlDatei(int32_t mandant, TXMLKonsolidierungItemType typ, int monat) const;
    QString StatusDatei(int32_t mandant, int monat) const;
    static QString Praefix(TXMLKonsolidierungItemType typ);
    static QString KonsPraefix(TXMLKonsolidierungsArt art);
    static QString KonsUnterordner(TXMLKonsolidierungsArt art);

private:
    QString periode(int monat) const;
};

class TfmXMLBrowserD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmXMLBrowserD(QWidget* owner = nullptr);
    ~TfmXMLBrowserD() override;
    void FormActivate() override;

    // Loads the items of the month in the field and the chosen kind, and lists them.
    void Neuladen();
    // The path of the file under the list position, when the context menu may open there.
    QString PfadBei(const QPoint& pos) const;
    // "Betrachten" and "Pfad in Zwischenablage kopieren" on the path.
    void Betrachten(const QString& pfad);
    void PfadKopieren(const QString& pfad);

    TXMLKonsolidierungMgr& Mgr() { return FMgr; }

    QLineEdit* edDatum = nullptr;
    QRadioButton *rbUVA = nullptr, *rbZM = nullptr;
    QLabel* lbErgebnis = nullptr;
    QTreeWidget* lvDaten = nullptr;
    QMenu* pmDatei = nullptr;
    QAction *miBetrachten = nullptr, *miKopieren = nullptr, *miUebertragen = nullptr, *miSchliessen = nullptr;
    QPushButton* nbSchliessen = nullptr;

private:
    void listeAufbauen();
    TXMLKonsolidierungMgr FMgr;
    QString FPfad;
};

namespace XMLKonsolidierung {

// "FinanzOnline XML Übersicht...": one window, brought to the front when it stands already.
void Zeigen(QWidget* owner);

} // namespace XMLKonsolidierung
