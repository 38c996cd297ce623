#pragma once
// The short messages between the main program and the document-archive browser: a query whether
// the browser is still loading a page, and a request to open an address. Both programs produce
// and parse exactly this text form.

#include <QtCore/QString>
#include <QtCore/QStringList>

class TMutexComMgr;

class TBABMsg {
public:
    QString URL;
    int NewMaximized = 0;
    bool BringToFront = false;
    bool CheckIsLoading = false;

    int BringToFrontInt() const { return BringToFront ? 1 : 0; }
    void SetBringToFrontInt(int v) { BringToFront = v != 0; }
    int CheckIsLoadingInt() const { return CheckIsLoading ? 1 : 0; }
    void SetCheckIsLoadingInt(int v) { CheckIsLoading = v == 1; }

    // Four comma-text items: URL, bring-to-front, loading query, window state.
    QString AsString() const;
    // Raises EListError for one or two items and EConvertError for a flag that is no number; an
    // empty text leaves the message as it is.
    void SetAsString(const QString& text);
};

// The comma text of a string list: items that hold a blank, a control character, a comma or a
// double quote are quoted, quotes doubled.
QString KommaText(const QStringList& items);
// Reads it back; an unquoted blank also ends an item.
QStringList KommaTextLesen(const QString& text);

// Whether the running browser is loading a page; not loading when none runs.
bool BelvuLaedt(const TMutexComMgr& kanal);
// Asks the running browser to open url; answers whether it took the request.
bool BelvuNavigieren(const TMutexComMgr& kanal, const QString& url, bool bringToFront);
