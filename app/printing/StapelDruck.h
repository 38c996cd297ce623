#pragma once
// The routines through which the rest of the program prints: the print dialog step that turns a
// form and a proposal into a job and a pipeline manager, printing one form with the dialog, the
// batch print manager that asks once and prints many documents with the same settings, and the
// standard print of a browse window (the overview list, list 9).

#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

class TAdresse;
class TAnsprechpartner;
class TFormCustomBrowse;
class TFormular;
class TMarkers;
class TRecord;
class TPipelineMgr;
class TUniversalFilter;
class TfmDruckenD;

namespace ListenDruck {

inline const QString kLautAdresse = QStringLiteral("(laut Adresse oder Ansprechpartner)");
inline constexpr uint16_t kUebersichtsliste = 9;

// While set (by prints whose options ask for archive PDFs with links), every job made by the print
// dialog writes its PDF through the archive PDF device.
extern bool ExtraDevPDFVerwenden;

// Runs the print dialog modally; true for OK. The program shows it as a window; tests drive it.
using TDruckDialogAusfuehren = std::function<bool(TfmDruckenD& dlg)>;
void SetDruckDialogHook(TDruckDialogAusfuehren hook);

// The print dialog for a form (or a list without form): on OK a new job and the manager.
bool ZeigeDruckDialog(TFormular* formular, uint16_t listenId, TAdresse* empfaenger, TAnsprechpartner* ansprechpartner,
                      bool bildschirm, TDruckmedium medium, int exemplare, std::unique_ptr<TDruckInfo>& di,
                      std::unique_ptr<TPipelineMgr>& mgr, TObject* customPrintOptions = nullptr,
                      const TDruckInfo* vorherigerJob = nullptr, TPipelineMgr* vorhandenerMgr = nullptr,
                      int aktuelleSeite = -1, bool formAuswahl = true);

// "Drucken..." of a print run's preview: the print dialog (no preview, the preview's page as the
// current page) for the run's form and job, then the same manager on the chosen medium. True when
// it printed.
bool NachdruckAusVorschau(TNachdruck& n, int aktuelleSeite);

// One form (or the standard form of a list) with the dialog, then the print run.
// A filter of the calling list (with its key number) prints instead of the filter dialog; a
// root record is what a single-record form prints.
// Without a recipient the root names it (and a contact-person root the contact person): the
// root is read again before it prints.
bool DruckeMitDialog(TFormular* formular, uint16_t listenId, TAdresse* empfaenger, bool& bildschirm,
                     TDruckmedium& medium, int exemplare, TObject* customPrintOptions = nullptr,
                     TUniversalFilter* filter = nullptr, int8_t keyNo = -1, TRecord* wurzel = nullptr,
                     TAnsprechpartner* ansprechpartner = nullptr, bool formAuswahl = true);
// One copy of the form to the printer as the proposal, for the root record, with or without the
// choice of another form in the dialog; a filter of the calling list prints instead of the filter
// dialog.
bool DruckeFormular(TFormular* formular, bool formAuswahl, bool bildschirm, TRecord* wurzel = nullptr,
                    TUniversalFilter* filter = nullptr, int8_t keyNo = -1);
bool DruckeFormularMitDialog(TFormular* formular, bool bildschirm, TRecord* wurzel = nullptr,
                             TUniversalFilter* filter = nullptr, int8_t keyNo = -1);
// The form for a recipient (and contact person), another form choosable, no filter.
bool DruckeFormularFuerEmpfaenger(TFormular* formular, TRecord* wurzel, TAdresse* empfaenger,
                                  TAnsprechpartner* ansprechpartner, bool& bildschirm, TDruckmedium& medium,
                                  int exemplare);
// The address a root record stands for: an address itself, that of a prospect, customer or
// vendor, or that of a contact person, who becomes the contact person when none is given.
std::unique_ptr<TAdresse> EmpfaengerAusWurzel(TRecord* wurzel, TAnsprechpartner*& ansprechpartner);
// The fax number or e-mail address of a medium: the contact person's, else the recipient's;
// empty for the other media.
QString AdressierungFuer(TDruckmedium m, TAdresse* empfaenger, TAnsprechpartner* ansprechpartner);

class TStapelDruckMgr {
public:
    TStapelDruckMgr();
    ~TStapelDruckMgr();

    bool Vorbereiten(TFormular* formular, uint16_t listenId, TAdresse* empfaenger, bool bildschirm,
                     TDruckmedium medium, int exemplare, TAnsprechpartner* ansprechpartner = nullptr);
    void VorbereitenOhneDlg(TFormular* formular, uint16_t listenId, bool bildschirm, TDruckmedium medium,
                            int exemplare, TAnsprechpartner* ansprechpartner = nullptr);
    // One document for the recipient, of the root record (what a single-record form prints)
    // and with the given form instead of the prepared one; false when it was not produced.
    bool Ausfuehren(TAdresse* empfaenger, TAnsprechpartner* ansprechpartner, int exemplare, TRecord* wurzel = nullptr,
                    TFormular* formular = nullptr);

    TDruckInfo* DI() const { return fDI.get(); }
    TPipelineMgr* pMgr() const { return fPMgr.get(); }
    bool dateinameAutoInc = false;
    TObject* customPrintOptions = nullptr;
    std::function<void(TfmDruckenD&)> OnUpdateFDruckenD;
    std::function<void(TStapelDruckMgr&)> OnBeforeDruckAusfuehren;
    // After the XML output of a form with an XML data kind was chosen (DI()->XMLAusgabe).
    std::function<void(TStapelDruckMgr&)> OnUpdateXMLAusgabe;

private:
    int fExemplare = 1;
    uint16_t fListenId = 0;
    std::unique_ptr<TDruckInfo> fDI;
    std::unique_ptr<TPipelineMgr> fPMgr;
};

// The rows of an overview, with every published property of the record class as a field.
class TUebersichtsDaten : public TObject {
public:
    QStringList felder;
    std::vector<QVariantList> zeilen;
    // The record behind each row (its position in the table) and its class: the pipeline reads
    // a row's record again to test it against the print's filter.
    std::vector<int32_t> positionen;
    std::unique_ptr<TRecord> leser;
    // The rows are the marked records of the list (else all it shows).
    bool markiert = false;
    // The record of a row, read again; none when it is gone or the rows have no records.
    TRecord* ZeilenRecord(int zeile);
};

// A print from a browse window's list with the form (the list's standard form when none): the
// selected record without marks, else the marked records with one dialog, each its own document
// when the form prints single records, otherwise one document listing them all. The marks are
// cleared afterwards. True when it printed.
bool DruckeAusListe(TFormCustomBrowse* browse, bool bildschirm, TFormular* formular);

// The picker "Formular drucken" at the browse window over the overview forms whose variant begins
// with the text: it prints the chosen one from the window's list. The form windows install it.
using TUebersichtsWahl = std::function<void(TFormCustomBrowse* browse, const QString& text)>;
void SetUebersichtsWahl(TUebersichtsWahl wahl);
const TUebersichtsWahl& UebersichtsWahl();

// A field of the overview rows of a record class beyond the record's own properties, read from
// the row's record: the customer list's account number, name, place and balance of a customer.
using TUebersichtsFeld = std::function<QVariant(TRecord& rec)>;
// The fields of the class and its descendants (none: they go again); a field of the record's own
// name gives way to it.
void SetUebersichtsFelder(const TClassInfo* klasse, std::vector<std::pair<QString, TUebersichtsFeld>> felder);
// While the fields of one overview row are read: a number no other row of any list shares, so
// that the row's fields read a record they share once (a partner's address for name and
// place). 0 outside a row.
uint64_t UebersichtsZeilenNummer();

// The standard print of a browse window: the overview form whose name begins with the text (the
// picker "Formular drucken" when several do, the program's own overview form of that name when
// the client has none, else a message that there is none), filled with the marked records of
// the browse, or with all of them when none is marked.
void DruckeUebersichtsliste(TFormCustomBrowse* browse, bool bildschirm, const QString& text);
// The program's own form of the list and code (-1: its lowest), as a form record that is not
// stored; none when the program brings no such form.
std::unique_ptr<TFormular> StandardFormular(uint16_t listenId, int32_t code = -1);
// The program's own overview form of the lowest code whose variant begins with the text, as a
// form record that is not stored; none when no such form comes with the program.
std::unique_ptr<TFormular> StandardUebersichtsformular(const QString& text);
// The overview forms (list 9, no language) whose variant begins with the text, by code.
std::vector<std::unique_ptr<TFormular>> SucheUebersichtsformulare(const QString& text);
// The rows of an overview: the marked records (when any) or every record in the key order.
void UebersichtsZeilen(TRecord& vorlage, int8_t keyNo, TMarkers* markierte, TUebersichtsDaten& daten);
// The most rows of an overview of a whole table; a table with more is refused
// (EValidationViolation), the marked rows of it print.
inline constexpr int kMaxUebersichtsZeilen = 100000;

// Installs the print services in the program: the report functions, the overview factory and
// the browse print.
void InstalliereDruckdienste();
void EntferneDruckdienste();

} // namespace ListenDruck
