#pragma once
// The program's shared routines that act on a whole list of controls at once (captions, enabled
// and visible flags, emptying, tab order, change detection) and on a form's position. Objects of
// other kinds in a list are skipped. Main thread only.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QListWidget;
class QObject;
class QWidget;

void BeschriftungSetzen(const QList<QObject*>& objects, const QString& text);
void AktivSetzen(const QList<QObject*>& objects, bool flag);
void SichtbarSetzen(const QList<QObject*>& objects, bool flag);
// Numeric edits get 0, date edits the empty date, other edits the empty text, check boxes and
// radio buttons are unchecked, labels emptied.
void FelderLeeren(const QList<QObject*>& objects);
// Control i gets the tab position numbers[i]; ERangeError when there are fewer numbers.
void TabReihenfolgeSetzen(const QList<QWidget*>& controls, const QList<int>& numbers);
// One line per input control of the form whose "tag" is 0, in the form's order: the text of an
// edit or text editor, "1"/"0" for a check box or radio button.
void FeldwerteMerken(QWidget* form, QStringList* snapshot);
// True at the first control whose value differs from its line; EListError when the snapshot
// has fewer lines than the form has input controls.
bool FeldwerteGeaendert(QWidget* form, const QStringList& snapshot);
// 0 centred on the screen, 1 top left, 2 top right, 3 bottom left of the main window's work
// area, 4 bottom right of it, 5 unchanged, 6 to 9 on the main window's corners (top left, top
// right, bottom left, bottom right), inside it.
void FormularPositionieren(QWidget* form, int position);
// The folder dialog rooted at the given folder (or, without one, at the special folder such as
// the home folder): the user picks it or a folder below it. True with the chosen folder (and a
// trailing separator) in `folder`; false leaves it without its trailing separator. This platform
// has no network-name conversion and always shows the chosen path, so both flags change nothing.
bool VerzeichnisWaehlen(const QString& title, const QString& specialFolder, bool statusLine, bool unc, QString& folder);
int ErsterMarkierter(const QListWidget* list);
void AlleMarkieren(QListWidget* list, bool flag);
