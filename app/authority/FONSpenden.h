#pragma once
// Donations reported to the Austrian tax office: the yearly sum per donor from the account
// movements that carry a donor, the request file for missing vbPKs, the report XML and its
// FinanzOnline upload; "Spenden für FinanzOnline" is the dialog of the menu "Spenden".

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TSpender;
class TBaseHausfinanzamt;

struct TSpende {
    std::unique_ptr<TSpender> Spender;
    Currency Betrag;
    TSpende();
    ~TSpende();
    TSpende(TSpende&&) noexcept;
    TSpende& operator=(TSpende&&) noexcept;
};

enum TSpendeUebermittlungs_Typ { suErst, suAendern, suStorno };

class TFONSpendenMgr {
public:
    // heute decides the year: the current one from June on, the previous one before.
    explicit TFONSpendenMgr(const QDate& heute = Heute()());
    ~TFONSpendenMgr();

    // Contact address of the request file when the company has none, and the report's namespace.
    static QString& TechnischerKontakt();
    static QString& SchemaNamespace();
    static QString& Kundennummer();
    // The day the dialog takes its year from; a clock of its own so the year can be fixed.
    static std::function<QDate()>& Heute();

    void LoadSpenden();
    void CreatebPKFile();
    // spende null: every reportable donation.
    void CreateXMLFile(TSpendeUebermittlungs_Typ typ, const TSpende* spende = nullptr);
    // Asks the user and uploads the last file when the tax office transfers by web service.
    void UploadXMLFile();
    void VAlidatebPK() const;
    void ValidateXML() const;

    QDate Von_Datum() const { return FVon_Datum; }
    QDate Bis_Datum() const { return FBis_Datum; }
    TBaseHausfinanzamt* Hausfinanzamt() const { return FHausfinanzamt.get(); }
    const std::vector<TSpende>& Spenden() const { return FSpenden; }
    const QString& FileName() const { return FFileName; }
    // The log lines of the last load (missing vbPK, identical donors).
    const QStringList& Meldungen() const { return FMeldungen; }
    // The folder of the files: export folder + "FBFON/" + client number.
    static QString Ordner();
    static bool Meldbar(const TSpende& s);

private:
    void hausfinanzamtLaden();
    void brauchtHausfinanzamt() const;
    std::vector<TSpende> FSpenden;
    QDate FVon_Datum, FBis_Datum;
    std::unique_ptr<TBaseHausfinanzamt> FHausfinanzamt;
    QString FFileName;
    QStringList FMeldungen;
};

class TfmFONSpenden : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmFONSpenden(QWidget* owner = nullptr);
    ~TfmFONSpenden() override;
    void FormShow() override;
    void Save() override;

    void Button1Click();
    // The popup entries on the selected row.
    void EinzelnUebermitteln(TSpendeUebermittlungs_Typ typ);

    QLabel *lbCaption = nullptr, *lbSumme = nullptr, *lbSummeGueltig = nullptr;
    QTreeWidget* lvDaten = nullptr;
    QPlainTextEdit* edProtokoll = nullptr;
    QPushButton *Button1 = nullptr, *nbOk = nullptr, *nbAbbrechen = nullptr;
    TFONSpendenMgr& Mgr() { return *FMgr; }

private:
    void fuellen();
    std::unique_ptr<TFONSpendenMgr> FMgr;
};

namespace FONSpenden {
void Installieren();
void Entfernen();
} // namespace FONSpenden
