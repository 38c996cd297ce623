#pragma once
// The print forms of the client: the list "Formulare" and the form's detail "Formular", from which
// the report designer opens on the form's report and writes it back into the form.

#include "app/masterdata/FBaseStamm.h"
#include "app/printing/forms/DivDruckerMgr.h"
#include "app/printing/forms/FFormularAuswahl.h"
#include "report/designer/ReportDesigner.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QComboBox;
class QFormLayout;
class QLabel;
class QToolButton;
class QTreeWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TDruckerzuordnung;
class TPipelineMgr;
class TFormular;
class TMkCheckBox;
class TMkEdit;
class TMkNumericEdit;
class TMkSpeedEdit;

class TfmFormularD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmFormularD(QWidget* owner = nullptr);
    ~TfmFormularD() override;

    // Presets of the list the form is created from.
    void SetfuerListe(int16_t listenId) { fFuerListe = listenId; }
    // Presets of a new form without a preset list: its language and category.
    void SetfuerSprache(int32_t spracheId) { fFuerSprache = spracheId; }
    void SetfuerKategorie(TFormularKategorie kategorie, bool gesetzt) { fFuerKategorie = kategorie; fKategorieGesetzt = gesetzt; }

    void Load() override;
    void Save() override;
    void Validate() override;
    void DoCancel() override;

    // Saves the form and opens the designer on its report (the list's standard form for a form
    // without one of its own); the designer's "Speichern" and its closing write the report back.
    void nbGestaltenClick();
    TMkDesigner* Designer() const { return fDesigner; }
    // The ini file in which every designer opened from a form keeps its settings; the report
    // engine's own until set.
    static void SetStorageName(const QString& name);
    static QString StorageName();
    // "In Datei speichern...": saves the form and writes its print-form file.
    void nbSpeichernClick();
    // "Aus Datei laden...": a new form takes the file's key fields where its own are empty, and
    // its language, XML data kind, printer and trays; then the file's filters and report.
    void nbLadenClick();
    // "Filter der Benutzer zurücksetzen": after saving and asking, every user's own filters of
    // the form are removed; the filters for all users stay.
    void nbFilterZuruecksetzenClick();
    // "weitere Benutzer...": the printers of every user for this form.
    void nbWeitereBenutzerClick();
    // "Inhalt von...": after saving, the report of a form chosen in the list becomes this form's.
    void nbInhaltVonClick();
    // The model's report (and for free lists its filters for all users) into the target form.
    static void InhaltKopieren(TFormular& modell, TFormular& ziel);
    // A new form modelled on another is client-specific and takes the model's report once, on
    // its first save.
    void ModelInit() override;
    // Whether the form may be designed: not a standard form, unless in internal administration.
    bool GestaltenErlaubt() const { return fGestaltenErlaubt; }

    TMkNumericEdit *edCode = nullptr, *edListe = nullptr;
    TMkEdit* edVariante = nullptr;
    TStammVerweis* edSprache = nullptr;
    QLabel *lbKategorie = nullptr, *lbListe = nullptr;
    QComboBox* cbHerkunft = nullptr;
    TMkCheckBox *cbVorschlag = nullptr, *cbSortiert = nullptr;
    QPushButton *nbGestalten = nullptr, *nbInhaltVon = nullptr, *nbLaden = nullptr, *nbSpeichern = nullptr,
                *nbFilterZuruecksetzen = nullptr;
    // The chained form printed after this one: its copies (fixed or a factor of this form's),
    // the condition it is printed under and its medium.
    TStammVerweis* edNachfolger = nullptr;
    QSpinBox* edNachfolgerexemplare = nullptr;
    QRadioButton *rbFix = nullptr, *rbFaktor = nullptr;
    TMkEdit* edBedingung = nullptr;
    // "..." (or F4) on "Bedingung:": the formula editor over the names the run offers the condition.
    QAction* acBedingungEditor = nullptr;
    QComboBox* cbNachfDruckmedium = nullptr;
    // The template form by its code, with its variant beside it.
    TMkNumericEdit* edVorlage = nullptr;
    QLabel* lbVorlage = nullptr;
    TMkEdit* edXMLDatenart = nullptr;
    QTabWidget* pcSeiten = nullptr;

    // Page "Drucker": the printer and trays in effect, and the two assignments the form keeps
    // (for all users, for the logged-in user), written with the form.
    struct TDruckerZeile {
        TMkSpeedEdit *drucker = nullptr, *schacht1 = nullptr, *schacht2 = nullptr;
        QPushButton* entfernen = nullptr;
        TDivDruckerMgr* mgr = nullptr;
        int32_t benutzer = 0;
    };
    TDruckerZeile druckerAlle, druckerBenutzer;
    QLabel *lbEffDrucker = nullptr, *lbEffSchacht1 = nullptr, *lbEffSchacht2 = nullptr, *lbEffHerkunft = nullptr;
    QPushButton* nbWeitereBenutzer = nullptr;

    // Page "Parameter": the report's parameters, stored with the form.
    QTreeWidget* lvParameter = nullptr;
    TMkEdit *edParameterName = nullptr, *edParameterWert = nullptr;
    QPushButton *nbParameterNeu = nullptr, *nbParameterEntfernen = nullptr;
    QToolButton *nbParameterAuf = nullptr, *nbParameterAb = nullptr;

protected:
    void CodeVorschlagen() override;

private:
    TFormular* Formular() const;
    std::unique_ptr<TFormular> Gespeichert();
    QString Dateivorschlag() const;
    void vorAnzeige(QObject* sender);
    void nachAnzeige(QObject* sender);
    void vorRestore(QObject* sender);
    void listeAnzeigen();
    void listeGeaendert();
    void kategorieUebernehmen();
    void designerSchliessen();
    void nachfolgerAufbauen(QFormLayout* f);
    void druckerSeiteAufbauen();
    void parameterSeiteAufbauen();
    void nachfolgerAnzeigen();
    void vorlageAnzeigen();
    // F4 on "Vorlage:": the forms of the template list, in no language; the chosen one's code.
    void vorlageWaehlen();
    void bedingungBearbeiten();
    void druckerLesen();
    void druckerZeileZeigen(TDruckerZeile& z, const QString& drucker, const QString& schacht1, const QString& schacht2);
    void effektivAnzeigen();
    void druckerSchreiben(QObject* sender);
    void druckerSchreibenZeile(TDruckerZeile& z, int32_t formularId);
    void parameterLaden();
    void parameterZeigen(int zeile);
    void parameterUebernehmen();
    void parameterTauschen(int richtung);

    int16_t fFuerListe = 0;
    int32_t fFuerSprache = 0;
    TFormularKategorie fFuerKategorie = fkAN;
    bool fKategorieGesetzt = false;
    bool fGestaltenErlaubt = true;
    bool fListeWaehlen = false;
    QPointer<TMkDesigner> fDesigner;
    // The report whose parameters the page edits, loaded when the page is first shown.
    std::unique_ptr<TPipelineMgr> fParameterMgr;
    TDivDruckerMgrList fDdm;
    int32_t fModellId = 0;
    bool fInhaltKopiert = false;
    QStringList fParameterNamen, fParameterWerte;
    int fParameterZaehler = 0;
    bool fParameterGeaendert = false;
};

// "Formel ersetzen": the text to replace ("Von:") and its replacement ("Auf").
class TfmFormelErsetzen : public TFormBase {
    Q_OBJECT
public:
    explicit TfmFormelErsetzen(QWidget* owner = nullptr);
    TMkEdit *edVon = nullptr, *edAuf = nullptr;
    QPushButton *nbOk = nullptr, *nbAbbrechen = nullptr;
};

class TfmFormularB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmFormularB(QWidget* owner = nullptr);
    void FormAdjustButtons(QObject* sender) override;

    // The form files: export of a form, import of one as a form of that origin (false for a
    // file that is no form or of an unknown list), and the standard forms an update put into
    // the folder (imported, deleted, then the language synchronised).
    void SaveToFile(const QString& dateiname, TFormular& form);
    bool LoadFromFile(const QString& dateiname, TFormularHerkunft herkunft);
    static int StdFormulareImportieren(const QString& ordner, QStringList* uebersprungen = nullptr);
    // "Formel ersetzen...": a text replaced in every formula of the selected form's report.
    void miFormelErsetzenClick();
    // "Importieren...": the form files chosen in one dialog, each imported as a client-specific form;
    // a file that fails to import stops the run there, the files before it stay imported.
    void miImportierenClick();
    QAction *miFormelErsetzen = nullptr, *miImportieren = nullptr;
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmFormularD>(); }
    void ValidateDelete(TRecord* record) override;
    void FormShow() override;
    TFormBaseDetail* CreateDetail() override;
    TCustomizedListViewClass GetCustomizedListViewClass() override;

    // Limits set by the module that opens the list: the categories offered (one of them
    // current unless all are), a language (0: any) or no language at all, a fixed list.
    void Setkategorien(const TFormularKategorien& kategorien);
    void Setkategorie(TFormularKategorie kategorie);
    void SetfuerSprache(int32_t spracheId);
    void SetkeineSprache(bool keine);
    void SetfuerListe(int16_t listenId);
    // A print-form edit's pick: the forms of one list as a selection at `bei`, in any language
    // (or only those without one), opened at `aktuell`, the caller adding to the browse before it
    // shows; the chosen form read afresh, null when the user cancels.
    static std::unique_ptr<TFormular> Waehlen(int16_t listenId, const TBaseFormular* aktuell, const QRect& bei, bool keineSprache = false,
                                              const std::function<void(TfmFormularB&)>& vorbereiten = {});
    // A form read by its record id; null for 0 or a missing one.
    static std::unique_ptr<TFormular> Lies(int32_t id);
    const TFormularKategorien& Kategorien() const { return fKategorien; }
    int16_t ListenId() const { return fListenId; }
    // Whether the form is within the chosen category, language and list.
    bool ImFilter(const TBaseFormular& form) const;
    // The two sort orders that fit the filters, offered as "Code" and "Variante": without
    // filters by code or variant first, with only a category after it, with a list or a
    // language after category, language and list.
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    // The table's index names of the two orders that fit.
    std::pair<QString, QString> Sortierungen() const;

    // The filter fields above the list: code and text of the category and the language,
    // number and name of the list.
    TMkEdit *edKategorie = nullptr, *edFSprache = nullptr, *edFListe = nullptr;
    QLabel *lbKategorieText = nullptr, *lbSpracheText = nullptr, *lbListeText = nullptr;

private:
    void kategorieEingegeben();
    void spracheEingegeben();
    void listeEingegeben();
    void filterAnzeigen();
    void neuLesen();

    TFormularKategorien fKategorien = AlleFormularKategorien();
    bool fAlleKategorien = true;
    TFormularKategorie fKategorie = fkAN;
    int32_t fSpracheId = 0;
    bool fKeineSprache = false;
    int16_t fListenId = 0;
};

namespace FormularFenster {
// The form list behind the main menu's form administration.
void Installieren();
void Entfernen();
} // namespace FormularFenster
