#pragma once
// A small account table over the real engine and a record browse over it, with filter profiles
// kept in memory and the filter dialogs installed: the ground of the filter dialog tests.

#include "base/controls/FCustBrowse.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAcc.h"
#include "tests/TestSupport.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#pragma pack(push, 1)
struct FtKontoRow {
    int32_t Nummer;
    char Name[30];
    char Ort[20];
    int64_t Saldo;    // currency, four decimals
    uint8_t Gesperrt; // logical
    uint8_t Zahlart;  // enumeration TFtZahlart, a property without a field of its own
};
#pragma pack(pop)

extern TDictionary* g_ftDict;

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TFtKonto : public TLayoutRecord<FtKontoRow> {
    QK_OBJECT(TFtKonto, TLayoutRecord<FtKontoRow>, TRecordClassInfo)
public:
    TFtKonto() { Init(); }
    int64_t GetNummer() const { return d.Nummer; }
    void SetNummer(int64_t v) { d.Nummer = int32_t(v); }
    QString GetName() const;
    void SetName(const QString& v);
    QString GetOrt() const;
    void SetOrt(const QString& v);
    Currency GetSaldo() const { return Currency::FromRaw(d.Saldo); }
    void SetSaldo(Currency v) { d.Saldo = v.Raw(); }
    int64_t GetGesperrt() const { return d.Gesperrt; }
    void SetGesperrt(int64_t v) { d.Gesperrt = uint8_t(v); }
    int64_t GetZahlart() const { return d.Zahlart; }
    void SetZahlart(int64_t v) { d.Zahlart = uint8_t(v); }
};

class TFtKontoBrowse : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TFtKontoBrowse(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return {}; }
    // The account numbers of the rows the list shows, top to bottom.
    std::vector<int32_t> Numbers();
};

class TFtMainForm : public TFormBase {
    Q_OBJECT
public:
    explicit TFtMainForm(QWidget* owner = nullptr);
};

class FilterDialogsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void InsertKonto(int32_t nr, const QString& name, const QString& ort, Currency saldo, bool gesperrt);
    // Ten accounts 1000..10000 in three places, every third one blocked.
    void FillKonten();
    // The numbers of every stored account that passes `keep`, read straight from the table.
    std::vector<int32_t> Scan(const std::function<bool(TFtKonto&)>& keep);
    TFtKontoBrowse* OpenBrowse();
    // A stored profile of the browse's list for user 0.
    void StoreProfile(const QString& name, TValueFilter& filter, bool currentAndActive);

    static void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    }
    // Types the characters one key at a time.
    static void Type(QWidget* w, const QString& chars)
    {
        for (QChar c : chars)
            Key(w, c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
    }
    // Gives the widget the focus in its window (the previous focus widget leaves it).
    static void FocusOn(QWidget* w)
    {
        QWidget* window = w->window();
        if (!window->isVisible()) {
            window->show();
            window->activateWindow();
            QApplication::setActiveWindow(window);
            for (int i = 0; i < 50 && !window->isActiveWindow(); ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        w->setFocus(Qt::TabFocusReason);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
        QApplication::processEvents();
    }
    // Replaces an edit's text by typing: everything selected first.
    static void Retype(QWidget* w, const QString& chars);
    // Moves the focus away from w as Tab does, so that its exit handlers run.
    static void Leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }

    TScriptedUiServices ui;
    std::unique_ptr<qktest::TempFolder> folder;
    TDictionary* dict = nullptr;
    TFtMainForm* mainForm = nullptr;
    QPointer<TFtKontoBrowse> browse;

private:
    TUiServices* m_previous = nullptr;
};
