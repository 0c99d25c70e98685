// What the four editors have in common as the clerk meets them: every
// caption and value shows whole at the window's own size, Tab visits only
// what can be typed in, in reading order, the first such box has the focus
// at open, and a photo box says the same thing in every editor.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <functional>
#include <memory>

#include "entry/EnterpriseEditor.h"
#include "entry/StorageAreaEditor.h"
#include "entry/TankEditor.h"
#include "entry/WarehouseEditor.h"
#include "tests/entry/StorageAreaFixture.h"
#include "tests/entry/TankFixture.h"
#include "tests/entry/WarehouseFixture.h"
#include "widgets/Dialogs.h"

namespace {

using entry::EditorFrame;
using kdtest::kEnterprise;

// Every Chinese literal in the file goes through this, so it is read as UTF-8 whatever the
// locale's codec is.
QString s(const char* text) { return QString::fromUtf8(text); }

// findText matches the whole text, case-sensitively. ASSERT_GE in a void helper returns from
// choose only, so on a missing item the test goes on with the drop-down unchanged, and the failure
// is reported with the text that was sought.
void choose(QComboBox* combo, const char* text) {
    const int index = combo->findText(s(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
}

// Picks the editor that open() builds and fillWide() fills; both switches handle all four values.
enum class Which { Enterprise, StorageArea, Warehouse, Tank };

// One row of the table the looping tests walk. A null longitude means the editor has no position
// boxes, so the same-row check is skipped for it.
struct EditorCase {
    const char* name;
    Which which;
    const char* firstInput;  // where the focus is at open
    const char* longitude;   // the position's boxes, which share a row
    const char* latitude;
    QStringList photos;  // photo columns, each with 选择 and 浏览 on its row
};

// Built once, on the first call, and shared by reference by every test. The object names here are
// what findChild and the focus check look up, so renaming a widget means changing this table.
const QList<EditorCase>& editorCases() {
    static const QList<EditorCase> cases = {
        {"enterprise", Which::Enterprise, "qymc", nullptr, nullptr, {}},
        {"storage area", Which::StorageArea, "kdmc", "qyjd", "qywd", {"kdsypath", "kdqmpath"}},
        {"warehouse", Which::Warehouse, "cfmc", "cfjd", "cfwd", {"cfzppath"}},
        {"tank", Which::Tank, "ygbm", "ygjd", "ygwd", {"ygzppath"}},
    };
    return cases;
}

// The widest things a clerk meets: long region names, the longest
// structure, a remark at its limit, six-decimal coordinates and a photo
// stored under the deepest folder names.
class EveryEditorTest : public kdtest::StorageAreaTest {
  public:
    // Plants the enterprise and storage area 001 that open() and area() name, so every editor
    // opens under an existing parent. The area's long name and its coordinates are among the
    // widest values the storage area editor shows.
    EveryEditorTest() {
        storeEnterprise();
        storeArea(QStringLiteral("001"), {{QStringLiteral("kdmc"), s("克孜勒苏柯尔克孜自治州阿图什市国家粮食储备库")},
                                          {QStringLiteral("qyjd"), 116.3975},
                                          {QStringLiteral("qywd"), 39.9087}});
    }
    // The key that the warehouse and tank editors open under, passed to them as it stands.
    entry::StorageAreaRef area() const { return {kEnterprise, QStringLiteral("001"), QStringLiteral("130102")}; }

    // Returns a fresh editor on each call, owned by the caller through its EditorFrame base. The
    // final nullptr is reached only if which holds no enumerator.
    std::unique_ptr<EditorFrame> open(Which which) {
        switch (which) {
            case Which::Enterprise:
                return std::make_unique<entry::EnterpriseEditor>(kEnterprise);
            case Which::StorageArea:
                return std::make_unique<entry::StorageAreaEditor>(kEnterprise, QStringLiteral("001"));
            case Which::Warehouse:
                return std::make_unique<entry::WarehouseEditor>(area());
            case Which::Tank:
                return std::make_unique<entry::TankEditor>(area());
        }
        return nullptr;
    }

    // Fills what the clerk would, widest values first.
    void fillWide(EditorFrame& editor, Which which) {
        // Each static_cast relies on the editor having come from open() with the same which; a
        // mismatched pair would cast to the wrong type.
        switch (which) {
            case Which::Enterprise: {
                auto& f = static_cast<entry::EnterpriseEditor&>(editor).fields();
                f.setText(QStringLiteral("qymc"), s("新疆生产建设兵团第三师粮食收储有限责任公司"));
                // The province is chosen before the city, as a clerk would. choose fails if the
                // city's name is not among the items at that moment.
                choose(f.comboBox(QStringLiteral("sheng")), "新疆维吾尔自治区");
                choose(f.comboBox(QStringLiteral("shi")), "克孜勒苏柯尔克孜自治州");
                break;
            }
            case Which::StorageArea: {
                auto& f = static_cast<entry::StorageAreaEditor&>(editor).fields();
                choose(f.comboBox(QStringLiteral("sheng")), "新疆维吾尔自治区");
                choose(f.comboBox(QStringLiteral("shi")), "克孜勒苏柯尔克孜自治州");
                f.setText(QStringLiteral("remark"), s("入口照片待补拍二十个字以内的说明文字"));
                // The stored-path form goes straight into the box, without a file dialog, so the
                // longest path a loaded row can show is the one that gets measured.
                f.lineEdit(QStringLiteral("kdsypath"))
                    ->setText(QStringLiteral("upload\\images\\新疆维吾尔自治区\\克孜勒苏柯尔克孜自治州\\阿克陶县\\"
                                             "653022_12345678X_001_p.jpg"));
                break;
            }
            case Which::Warehouse: {
                auto& f = static_cast<entry::WarehouseEditor&>(editor);
                // The helper fills the warehouse under code 001; the lines after it then overwrite
                // the fields with the widest values, six-decimal coordinates included.
                entrytest::fillWarehouse(f, QStringLiteral("001"), s("东区一号平房仓"));
                f.fields().setText(QStringLiteral("remark"), s("仓房照片待补拍二十个字以内的说明文字"));
                f.fields().setText(QStringLiteral("cfjd"), QStringLiteral("116.397500"));
                f.fields().setText(QStringLiteral("cfwd"), QStringLiteral("39.908700"));
                f.fields().setText(QStringLiteral("cfzppath"),
                                   QStringLiteral("upload\\images\\新疆维吾尔自治区\\克孜勒苏柯尔克孜自治州\\阿克陶县\\"
                                                  "653022_12345678X_001_001_f.jpg"));
                break;
            }
            case Which::Tank: {
                auto& f = static_cast<entry::TankEditor&>(editor);
                // Same pattern as the warehouse: a valid tank first, then the widest remark,
                // coordinates and photo path on top.
                ygtest::fillValid(f);
                f.fields().setText(QStringLiteral("remark"), s("油罐照片待补拍二十个字以内的说明文字"));
                f.fields().setText(QStringLiteral("ygjd"), QStringLiteral("116.397500"));
                f.fields().setText(QStringLiteral("ygwd"), QStringLiteral("39.908700"));
                f.fields().setText(QStringLiteral("ygzppath"),
                                   QStringLiteral("upload\\images\\新疆维吾尔自治区\\克孜勒苏柯尔克孜自治州\\阿克陶县\\"
                                                  "653022_12345678X_001_001_y.jpg"));
                break;
            }
        }
    }
};

// The vertical centre of w in top's coordinates. The tests treat two widgets as sharing a row when
// these are equal; left gives w's left edge in the same coordinates.
int centreY(const QWidget* w, const QWidget* top) { return w->mapTo(top, w->rect().center()).y(); }
int left(const QWidget* w, const QWidget* top) { return w->mapTo(top, QPoint(0, 0)).x(); }

// The room a drop-down leaves for its text.
int textRoom(QComboBox* combo) {
    // Builds the option the combo would paint with and asks its style for the edit-field
    // rectangle. That width leaves out the arrow and the frame, so it is the room the current text
    // really has.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.rect = combo->rect();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
}

// Names what does not show whole; empty when everything does.
QStringList clipped(QWidget& window) {
    // Each kind of widget is judged its own way, and only visible ones are judged. Labels, check
    // boxes, radio buttons and date edits fail when narrower than their size hint. Combos fail
    // when the text is wider than textRoom. Line edits fail when the text plus 10 px exceeds the
    // width, and push buttons when the text plus 12 px does. Each entry names what was cut.
    QStringList out;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && label->width() < label->sizeHint().width())
            out << QStringLiteral("caption ") + label->text();
    for (QComboBox* combo : window.findChildren<QComboBox*>())
        if (combo->isVisible() && combo->fontMetrics().horizontalAdvance(combo->currentText()) > textRoom(combo))
            out << QStringLiteral("list ") + combo->objectName() + QLatin1Char(' ') + combo->currentText();
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        // The line edits inside combos and spin boxes belong to their parents, which are judged on
        // their own, so they are skipped here.
        if (!edit->isVisible() || qobject_cast<QComboBox*>(edit->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        // An empty box is judged by its placeholder, since that is what shows. For example, text
        // 195 px wide in a 200 px box gives 205 > 200, and the box is reported as "(195 of 200
        // px)".
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        // The frame and the text margins take about ten pixels.
        if (edit->fontMetrics().horizontalAdvance(shown) + 10 > edit->width())
            out << QStringLiteral("box %1 (%2 of %3 px) %4")
                       .arg(edit->objectName())
                       .arg(edit->fontMetrics().horizontalAdvance(shown))
                       .arg(edit->width())
                       .arg(shown);
    }
    // The 12 px allows for the button's frame and margins, as the 10 px does for boxes.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->isVisible() && button->fontMetrics().horizontalAdvance(button->text()) + 12 > button->width())
            out << QStringLiteral("button ") + button->objectName();
    // These controls paint their text beside an indicator or inside a frame, so their size hint is
    // compared rather than a font measure.
    for (QWidget* w : window.findChildren<QWidget*>())
        if ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QDateTimeEdit*>(w)) &&
            w->isVisible() && w->width() < w->sizeHint().width())
            out << QStringLiteral("control ") + w->objectName();
    return out;
}

// Read-only line edits and spin boxes do not count. Any combo and any QAbstractButton does, which
// takes in check boxes, radio buttons, push buttons and tool buttons.
bool typedIn(const QWidget* w) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// Tab reaches a group of radio buttons at its checked one; the arrow keys
// choose within it.
bool uncheckedRadio(const QWidget* w) {
    // Only radio buttons in an auto-exclusive group are set aside; a lone or non-exclusive one
    // still counts as a Tab stop.
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    return radio && radio->autoExclusive() && !radio->isChecked();
}

// The inputs a press of Tab reaches, from the focus at open round to it again.
QList<QWidget*> tabRound(QWidget& window) {
    // The list starts with the focus at open, so that widget appears once. Each Tab goes to
    // whichever widget holds the focus at that moment.
    QList<QWidget*> visited;
    QWidget* first = QApplication::focusWidget();
    // With nothing focused there is nothing to walk, and the empty list makes the later checks
    // fail.
    if (!first)
        return visited;
    visited << first;
    // The 300-press cap ends a cycle that never comes back to the first widget.
    for (int press = 0; press < 300; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // The walk ends when the focus returns to the start, is lost, or leaves the window; none
        // of those is added to the list.
        if (now == first || !now || !window.isAncestorOf(now))
            break;
        visited << now;
    }
    return visited;
}

// Object names joined with spaces, for failure messages.
QString names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (const QWidget* w : widgets)
        out << w->objectName();
    return out.join(QLatin1Char(' '));
}

}  // namespace

// Each editor is filled with its widest values and shown at the size it picks itself.
// processEvents lets the layout settle before anything is measured. A hidden horizontal scroll bar
// means the form fits across. The photo checks look up each row's buttons as the column name plus
// Choose or View, and expect them on the box's row and to its right.
TEST_F(EveryEditorTest, EveryCaptionAndValueShowsWholeAtTheWindowsOwnSize) {
    for (const EditorCase& k : editorCases()) {
        SCOPED_TRACE(k.name);
        auto editor = open(k.which);
        fillWide(*editor, k.which);
        editor->show();
        QApplication::processEvents();
        EXPECT_FALSE(editor->scrollArea()->horizontalScrollBar()->isVisible());
        const QStringList cut = clipped(*editor);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();

        if (k.longitude) {
            auto* longitude = editor->findChild<QLineEdit*>(s(k.longitude));
            auto* latitude = editor->findChild<QLineEdit*>(s(k.latitude));
            ASSERT_TRUE(longitude && latitude);
            EXPECT_EQ(centreY(longitude, editor.get()), centreY(latitude, editor.get()));
        }
        for (const QString& column : k.photos) {
            auto* box = editor->findChild<QLineEdit*>(column);
            ASSERT_NE(box, nullptr) << column.toStdString();
            for (const QString& button : {QStringLiteral("Choose"), QStringLiteral("View")}) {
                auto* b = editor->findChild<QPushButton*>(column + button);
                ASSERT_NE(b, nullptr) << (column + button).toStdString();
                EXPECT_EQ(centreY(b, editor.get()), centreY(box, editor.get())) << b->text().toStdString();
                EXPECT_GT(left(b, editor.get()), left(box, editor.get()));
            }
        }
    }
}

// Region names are the widest texts of the place drop-downs.
TEST_F(EveryEditorTest, ThePlaceDropDownsShowTheirLongestNamesWhole) {
    // Only these two editors carry sheng and shi drop-downs. They are opened empty, so the longest
    // names are measured in drop-downs sized without any other wide values.
    for (Which which : {Which::Enterprise, Which::StorageArea}) {
        auto editor = open(which);
        editor->show();
        QApplication::processEvents();
        for (const char* level : {"sheng", "shi"}) {
            auto* combo = editor->findChild<QComboBox*>(s(level));
            ASSERT_NE(combo, nullptr);
            // sheng takes the province and shi takes the city; the province is set first, as in
            // fillWide.
            if (QString::fromLatin1(level) == QLatin1String("sheng"))
                choose(combo, "新疆维吾尔自治区");
            else
                choose(combo, "克孜勒苏柯尔克孜自治州");
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->currentText()), textRoom(combo)) << level;
        }
    }
}

// The window must be active before QApplication::focusWidget() reports anything, hence the wait
// before the focus at open is checked.
TEST_F(EveryEditorTest, TabVisitsOnlyWhatCanBeTypedInInReadingOrder) {
    for (const EditorCase& k : editorCases()) {
        SCOPED_TRACE(k.name);
        auto editor = open(k.which);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), s(k.firstInput));

        const QList<QWidget*> round = tabRound(*editor);
        // Each input once: a date picker that kept the focus over several
        // presses, or a read-only box, would show here.
        QList<QWidget*> expected;
        // The inputs Tab should reach: typed-in, visible, enabled and focusable. Excluded are a
        // combo's or spin box's inner editor, toolbar buttons and the unchecked members of a radio
        // group.
        for (QWidget* w : editor->findChildren<QWidget*>())
            if (typedIn(w) && w->isVisible() && w->isEnabled() && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && w->focusPolicy() != Qt::NoFocus &&
                !(qobject_cast<QAbstractButton*>(w) && w->parentWidget()->inherits("QToolBar")) && !uncheckedRadio(w))
                expected << w;
        // A widget visited twice shrinks the set below the list, so the sizes differ.
        EXPECT_EQ(round.size(), QSet<QWidget*>(round.begin(), round.end()).size()) << names(round).toStdString();
        for (QWidget* w : round)
            EXPECT_TRUE(typedIn(w)) << w->objectName().toStdString();
        for (QWidget* w : expected)
            EXPECT_TRUE(round.contains(w))
                << "never reached: " << w->metaObject()->className() << ' ' << w->objectName().toStdString();

        // Reading order within the form's first panel: along a row, then
        // down to the next.
        const QWidget* panel = round.first()->parentWidget();
        const QWidget* previous = nullptr;
        // Only the run of widgets sharing the first one's parent is checked; the loop stops at the
        // first widget outside it. Take a 24 px tall previous widget centred at y 100. A next
        // widget at 130 (dy 30 > 12) starts a new row. One at 101 passes only if it lies further
        // right. One at 110 that lies further left fails.
        for (const QWidget* w : round) {
            if (w->parentWidget() != panel)
                break;
            if (previous) {
                const int dy = centreY(w, panel) - centreY(previous, panel);
                EXPECT_TRUE(dy > previous->height() / 2 ||
                            (std::abs(dy) <= previous->height() / 2 && left(w, panel) > left(previous, panel)))
                    << previous->objectName().toStdString() << " -> " << w->objectName().toStdString();
            }
            previous = w;
        }
    }
}

// The photo box names the chosen file until the save, then the stored path,
// as a loaded row shows it: the same in every editor with a photo.
TEST_F(EveryEditorTest, PhotoBoxShowsTheStoredPathAfterTheSaveAsAfterALoad) {
    // fill makes the row savable, choosePhoto goes through the editor's own photo choice, and
    // reopen builds a new editor on the saved key to read back what a load shows. The storage
    // area's fill also chooses a plan sketch, with its own file name set, before the entrance
    // photo is chosen.
    struct PhotoCase {
        const char* name;
        Which which;
        const char* column;
        std::function<void(EditorFrame&)> fill;
        std::function<void(EditorFrame&)> choosePhoto;
        std::function<std::unique_ptr<EditorFrame>()> reopen;
    };
    const QList<PhotoCase> cases = {
        {"storage area", Which::StorageArea, "kdqmpath",
         [this](EditorFrame& e) {
             auto& f = static_cast<entry::StorageAreaEditor&>(e).fields();
             f.setText(QStringLiteral("kdbm"), QStringLiteral("002"));
             f.setText(QStringLiteral("kdmc"), s("西库区"));
             f.setText(QStringLiteral("yzbm"), QStringLiteral("050000"));
             choose(f.comboBox(QStringLiteral("sheng")), "河北省");
             choose(f.comboBox(QStringLiteral("shi")), "石家庄市");
             choose(f.comboBox(QStringLiteral("xian")), "长安区");
             f.setText(QStringLiteral("remark"), s("入口照片无定位"));
             f.setText(QStringLiteral("qyjd"), QStringLiteral("114.5200"));
             f.setText(QStringLiteral("qywd"), QStringLiteral("38.0400"));
             widgets::Dialogs::setNextFileNames({jpeg(QStringLiteral("plan.jpg"))});
             static_cast<entry::StorageAreaEditor&>(e).choosePlanSketch();
         },
         [](EditorFrame& e) { static_cast<entry::StorageAreaEditor&>(e).chooseEntrance(); },
         [] { return std::make_unique<entry::StorageAreaEditor>(kEnterprise, QStringLiteral("002")); }},
        {"warehouse", Which::Warehouse, "cfzppath",
         [](EditorFrame& e) {
             auto& f = static_cast<entry::WarehouseEditor&>(e);
             entrytest::fillWarehouse(f, QStringLiteral("003"));
             f.fields().setText(QStringLiteral("cfjd"), QStringLiteral("114.520000"));
             f.fields().setText(QStringLiteral("cfwd"), QStringLiteral("38.040000"));
         },
         [](EditorFrame& e) { static_cast<entry::WarehouseEditor&>(e).choosePhoto(); },
         [this] { return std::make_unique<entry::WarehouseEditor>(area(), QStringLiteral("003")); }},
        {"tank", Which::Tank, "ygzppath",
         [](EditorFrame& e) {
             auto& f = static_cast<entry::TankEditor&>(e);
             ygtest::fillValid(f, QStringLiteral("004"));
             f.fields().setText(QStringLiteral("ygjd"), QStringLiteral("114.520000"));
             f.fields().setText(QStringLiteral("ygwd"), QStringLiteral("38.040000"));
         },
         [](EditorFrame& e) { static_cast<entry::TankEditor&>(e).choosePhoto(); },
         [this] { return std::make_unique<entry::TankEditor>(area(), QStringLiteral("004")); }},
    };
    // Each case opens a fresh editor. Until the save, the box holds only the chosen file's name.
    // After a successful save it must hold the stored path, the same text a freshly loaded editor
    // shows for that column.
    for (const PhotoCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto editor = open(k.which);
        k.fill(*editor);
        widgets::Dialogs::setNextFileNames({jpeg(QStringLiteral("相机 0001.jpg"))});
        k.choosePhoto(*editor);
        auto* box = editor->findChild<QLineEdit*>(s(k.column));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), s("相机 0001.jpg"));
        ASSERT_TRUE(editor->save()) << entrytest::lastMessage().toStdString();
        EXPECT_EQ(widgets::Messages::shown().last().text, s("数据保存成功！"));

        // The reopened editor is a temporary that lives to the end of this statement, so its text
        // is copied out before it goes.
        const QString stored = k.reopen()->findChild<QLineEdit*>(s(k.column))->text();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("upload\\images\\"))) << stored.toStdString();
        EXPECT_EQ(box->text(), stored);
    }
}
