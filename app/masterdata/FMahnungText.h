#pragma once
// The free texts around generated letters: header and footer of the letter, subject and body of
// its e-mail, kept per dunning type, level (or letter kind above 900), language and kind. What
// was typed is stored whenever the level or the language changes and on OK.

#include "base/forms/FBase.h"
#include "datamodel/layouts/DMandantBase.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TCRichEditor;

class TfmMahnungText : public TFormBase {
    Q_OBJECT
public:
    explicit TfmMahnungText(QWidget* owner = nullptr);
    ~TfmMahnungText() override;

    void SetfuerMahnart(const TBaseMahnart* mahnart);
    void SetfuerMahnstufe(int stufe);
    void SetfuerSprache(const TBaseSprache* sprache);
    void FormShow() override;
    void nbOkClick();
    // Checks the spelling of the letter page shown (header or footer).
    void nbRechtschreibpruefungClick();

    // The caption of a letter kind above level 900 (empty for a dunning level).
    static QString ArtCaption(int stufe);

    QLineEdit *edMahnartCode = nullptr, *edSprache = nullptr, *edSpracheBez = nullptr, *edBetreff = nullptr;
    QLabel *lbMahnartCode = nullptr, *lbMahnstufe = nullptr;
    QSpinBox* edMahnstufe = nullptr;
    QTabWidget* pcMahnungText = nullptr;
    TCRichEditor *reKopf = nullptr, *reFuss = nullptr, *reEmailHTML = nullptr;
    QPlainTextEdit* edEmailText = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr, *nbRechtschreibpruefung = nullptr;

private:
    void laden();
    void rechtschreibungEinstellen();
    void speichern(int art);
    void anzeigen(int art);
    void spracheVerlassen();
    std::unique_ptr<TBaseMahnart> fFuerMahnart;
    std::unique_ptr<TBaseSprache> fFuerSprache;
    int fFuerMahnstufe = 1;
    int fAntiRekurs = 0;
    // One text per kind, in the order of TMahntextArt; none while nothing is chosen.
    std::array<std::unique_ptr<TBaseMahnungText>, 5> fTexte;
    std::array<bool, 5> fNeu {};
    // What each control showed after loading: a new text left so is not stored.
    std::array<QByteArray, 5> fGeladen;
    QByteArray steuerWert(int art) const;
};

// Opens the texts of the dunning type with the code 1 of customers in the client's language at
// a level or letter kind, modally (the letters of printing and the internal menu entries).
void MahnungTexteZeigen(int stufe);
// Opens the texts of a dunning type at a level in the client's language, modally.
void MahnungTexteZeigen(const TBaseMahnart& mahnart, int stufe);
