/*
 * Tests TextField and TextView. The shouldChangeCharacters hook can veto each edit, whether typed
 * or pasted through the UserInput helpers. Other tests cover the cursor after a refused edit, the
 * return key, first-responder state, the clear button and deleting a field that has the focus.
 * limitLength installs the hook that the length tests share.
 */
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/TextView.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velunto::ui;
using velunto::testing::pasteText;
using velunto::testing::typeText;

namespace {

// The usual use of the hook: a maximum length that typed and pasted text alike must respect.
template <typename Input> void limitLength(Input &input, int maxLength, QList<TextRange> *asked = nullptr)
{
    // The hook receives the range to replace and its replacement. It allows the edit only if the
    // resulting length stays within maxLength. When asked is given, it records every range the
    // hook was asked about.
    input.setShouldChangeCharacters(
        [&input, maxLength, asked](const TextRange &range, const QString &replacement) {
            if (asked)
                asked->append(range);
            // Resulting length is current length minus the range plus the replacement. With 11
            // characters, typing one more at {11, 0} gives 11 - 0 + 1 = 12, which is refused.
            return input.text().size() - range.length + replacement.size() <= maxLength;
        });
}

TEST(TextFieldTest, VetoKeepsTypedAndPastedTextWithinMaximumLength)
{
    TextField field(QRectF(0, 0, 200, 30));
    int changes = 0;
    QObject::connect(&field, &TextField::editingChanged, [&] { ++changes; });
    QList<TextRange> asked;
    limitLength(field, 11, &asked);

    // Thirteen digits are typed and the last two are refused, which leaves eleven characters and
    // eleven change signals.
    typeText(&field, QStringLiteral("1380013800099"));
    EXPECT_EQ(field.text(), QStringLiteral("13800138000"));
    EXPECT_EQ(changes, 11);
    // Each keystroke asks with an empty range at the cursor, from {0, 0} up to {11, 0} for the
    // refused keys.
    EXPECT_EQ(asked.first(), (TextRange{0, 0}));
    EXPECT_EQ(asked.last(), (TextRange{11, 0}));

    field.setText(QStringLiteral("手机号"));
    // A paste is judged as a whole: 3 + 11 = 14 exceeds 11, so nothing of it is inserted.
    pasteText(&field, QStringLiteral("12345678901"));
    EXPECT_EQ(field.text(), QStringLiteral("手机号")) << "a paste that does not fit is refused whole";
    pasteText(&field, QStringLiteral("一二三"));
    EXPECT_EQ(field.text(), QStringLiteral("手机号一二三"));
    // After the accepted paste, the cursor sits after the inserted text, at 6.
    EXPECT_EQ(field.lineEdit()->cursorPosition(), 6);
    // Only the accepted paste added a signal, taking the count from 11 to 12; setText and the
    // refused paste added none.
    EXPECT_EQ(changes, 12);
    EXPECT_EQ(field.lineEdit()->text(), field.text());
}

TEST(TextFieldTest, RefusedEditLeavesTheCursorWhereItWas)
{
    TextField field(QRectF(0, 0, 200, 30));
    field.setText(QStringLiteral("abcd"));
    field.setShouldChangeCharacters([](const TextRange &, const QString &replacement) {
        return !replacement.contains(QLatin1Char('x'));
    });
    // The cursor is placed mid-text so the test can tell whether it moved.
    field.lineEdit()->setCursorPosition(2);
    typeText(&field, QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("abcd"));
    EXPECT_EQ(field.lineEdit()->cursorPosition(), 2);
    typeText(&field, QStringLiteral("y"));
    // With the cursor still at 2, the allowed y goes in between b and c.
    EXPECT_EQ(field.text(), QStringLiteral("abycd"));
}

TEST(TextFieldTest, ReturnKeyAndFirstResponder)
{
    TextField field(QRectF(0, 0, 200, 30));
    int returns = 0;
    QObject::connect(&field, &TextField::returnKeyPressed, [&] { ++returns; });
    // The newline fires returnKeyPressed once and is not added to the single-line text.
    typeText(&field, QStringLiteral("ok\n"));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(field.text(), QStringLiteral("ok"));

    EXPECT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(field.isFirstResponder());
    field.resignFirstResponder();
    EXPECT_FALSE(field.isFirstResponder());
    field.setEnabled(false);
    // A disabled field cannot become first responder.
    EXPECT_FALSE(field.becomeFirstResponder());
}

// A field that goes while it has the focus asks its veto nothing on its way out: its line edit loses the
// focus as the widget underneath the field goes, after the field's own parts (under the sanitizers such a
// call is reported reaching a half-destroyed field).
TEST(TextFieldTest, AFieldDestroyedWithTheFocusAsksNothingOnItsWayOut)
{
    QWidget window;
    window.resize(300, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    auto *field = new TextField(QRectF(0, 0, 200, 30), &window);
    field->show();
    int asked = 0;
    // The hook counts every call and always allows the edit.
    field->setShouldChangeCharacters([&asked](const TextRange &, const QString &) { return ++asked > 0; });
    typeText(field, QStringLiteral("ab"));
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(field->lineEdit()->hasFocus());
    // Any call to the hook during deletion would raise the count above this value.
    const int askedWhileAlive = asked;

    delete field;

    EXPECT_EQ(asked, askedWhileAlive);
}

// The clear button as the user sees it: a button inside the field.
bool clearButtonShows(const TextField &field)
{
    // The clear button is looked for as a visible QToolButton among the line edit's children.
    const auto buttons = field.lineEdit()->findChildren<QToolButton *>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](QToolButton *button) { return button->isVisible(); });
}

TEST(TextFieldTest, ClearButtonShowsWhileTheFieldIsEditedOnly)
{
    View window(QRectF(0, 0, 300, 100));
    auto *phone = new TextField(QRectF(0, 0, 200, 30), &window);
    auto *other = new TextField(QRectF(0, 40, 200, 30), &window);
    phone->setClearButtonMode(TextField::ClearButtonMode::WhileEditing);
    phone->setText(QStringLiteral("13800138000"));
    // The window keeps the focus itself, as the app's does, until a field is tapped.
    window.setFocusPolicy(Qt::StrongFocus);
    window.setFocus();
    window.show();
    window.activateWindow();
    // Focus changes need an active window, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_FALSE(clearButtonShows(*phone)) << "a prefilled field that is not edited";
    phone->becomeFirstResponder();
    // Focus changes arrive as events, so they are processed before the button is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(clearButtonShows(*phone));
    typeText(phone, QStringLiteral("1"));
    EXPECT_TRUE(clearButtonShows(*phone));
    other->becomeFirstResponder();
    QCoreApplication::processEvents();
    EXPECT_FALSE(clearButtonShows(*phone));
    EXPECT_EQ(phone->clearButtonMode(), TextField::ClearButtonMode::WhileEditing);

    // With Never, the button stays hidden even while the field is being edited.
    phone->setClearButtonMode(TextField::ClearButtonMode::Never);
    phone->becomeFirstResponder();
    QCoreApplication::processEvents();
    EXPECT_FALSE(clearButtonShows(*phone));
}

TEST(TextViewTest, VetoKeepsTypedAndPastedTextWithinMaximumLength)
{
    TextView textView(QRectF(0, 0, 200, 100));
    int changes = 0;
    QObject::connect(&textView, &TextView::textChanged, [&] { ++changes; });
    limitLength(textView, 8);

    // Eight characters fit, with the newline counting as one: 3 + 1 + 4.
    typeText(&textView, QStringLiteral("第一行\n第二行很长很长"));
    EXPECT_EQ(textView.text(), QStringLiteral("第一行\n第二行很"));
    EXPECT_EQ(textView.editor()->toPlainText(), textView.text());
    // One change signal per accepted character, so eight in all.
    EXPECT_EQ(changes, 8);

    textView.setText(QStringLiteral("备注"));
    // 2 + 7 = 9 exceeds 8, so this paste is refused whole; the later 2 + 3 = 5 fits.
    pasteText(&textView, QStringLiteral("一二三四五六七"));
    EXPECT_EQ(textView.text(), QStringLiteral("备注"));
    pasteText(&textView, QStringLiteral("一二三"));
    EXPECT_EQ(textView.text(), QStringLiteral("备注一二三"));
}

} // namespace
