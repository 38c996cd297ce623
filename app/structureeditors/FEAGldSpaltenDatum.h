#pragma once
// The date settings of one evaluation column as a frame for the dialogs that embed it: presets
// ("Vorgaben": range, automatic columns and the option of the range) or the raw date fields
// ("Benutzerdefiniert"). Bind a column with SetSpalte; every applied change is already written
// into the column when OnBerechneVonBis runs. Custom edits reach the column through FormToSpalte
// (also run when the user returns to "Vorgaben").

#include "app/evaluation/EAGldAuswResult.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TCustomNumericEdit;

class TfrmEAGldSpaltenDatum : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEAGldSpaltenDatum(QWidget* parent = nullptr);

    // Binds the column (none unbinds): the custom page takes its fields and the presets show
    // what they match; a column matching no preset opens on "Benutzerdefiniert".
    void SetSpalte(TEAGldAuswSpalteEx* spalte);
    TEAGldAuswSpalteEx* Spalte() const { return fSpalte; }
    // Takes the custom page into the column and shows the preset it matches; with changeTab the
    // custom page is activated when it matches none.
    void FormToSpalte(bool changeTab = false);
    void SetOnBerechneVonBis(std::function<void(TfrmEAGldSpaltenDatum&)> ereignis) { fOnBerechneVonBis = std::move(ereignis); }

    // The simple setting the presets show.
    TEAGldAusSpalteZeitSimpleRange FormZeitRange() const;
    TEAGldAusSpalteZeitSimpleExpand FormZeitExpand() const;
    int FormZeitOption() const;

    QTabWidget* pcDatum = nullptr;
    QWidget *tsVorgaben = nullptr, *tsBenutzerdefiniert = nullptr;
    // "Zeitraum" and "Automatische Spalten", by simple value.
    QGroupBox *rgZeitraum = nullptr, *rgAutoSpalten = nullptr;
    std::array<QRadioButton*, 5> rbZeitraum {};
    std::array<QRadioButton*, 5> rbAutoSpalten {};
    QRadioButton* rbGesamtesJahr = nullptr;
    // The option pages "G", "J", "Q", "M", "C" with their tabs hidden.
    QStackedWidget* pcOptionen = nullptr;
    // The options of each range at [range][option - 1]; missing ones are null.
    std::array<std::array<QRadioButton*, 5>, 4> rbOption {};

    TCustomNumericEdit *edRelJahr = nullptr, *edRelMonatVon = nullptr, *edRelMonatBis = nullptr;
    QLabel *lbRelMonatVon = nullptr, *lbRelMonatBis = nullptr;
    // The bases of from and to ("Rel. Bis Monat" to "Rel. Von Monat"), by mode number.
    QGroupBox *rgZeitModusVon = nullptr, *rgZeitModusBis = nullptr;
    std::array<QRadioButton*, 4> rbZeitModusVon {}, rbZeitModusBis {};
    QCheckBox *cbQuartalsweise = nullptr, *cbEinzelnDrucken = nullptr, *cbEinzelnMitSumme = nullptr;
    QCheckBox *cbZeitAusserhalbJahr = nullptr, *cbVorjahrRelJahresanf = nullptr;

private:
    // A click in the presets: the splits the range allows, the option reset when the range
    // changed, the preset stored and the custom page refreshed, then the event.
    void VorgabeAnwenden(bool optionZuruecksetzen);
    void VorgabenZeigen(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option);
    void AutoSpaltenFreigeben(TEAGldAusSpalteZeitSimpleRange range);
    void ScratchZeigen();
    void ScratchLesen();
    void BenutzerdefiniertAbhaengige();

    TEAGldAuswSpalteEx* fSpalte = nullptr;
    // The custom page's record; the column gets its date fields by FormToSpalte.
    TEAGldAuswSpaltenRec fScratch;
    // Keeps the handlers quiet while the frame sets its own controls.
    int Antirekurs = 0;
    TEAGldAusSpalteZeitSimpleRange fAngewandteRange = szrGesamtJahr;
    QButtonGroup *fZeitraum = nullptr, *fAutoSpalten = nullptr, *fModusVon = nullptr, *fModusBis = nullptr;
    std::array<QButtonGroup*, 4> fOptionen {};
    std::function<void(TfrmEAGldSpaltenDatum&)> fOnBerechneVonBis;
};
