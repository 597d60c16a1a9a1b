#pragma once

#include <QProxyStyle>

// Draws the menu bar's and its menus' letters (MenuMnemonics) underlined
// while they are to be shown: the letter is marked for the style in the text
// it draws, never in the captions themselves, which stay as designed for the
// eye and for screen readers. Drawn by the application's style otherwise.
class MenuUnderlineStyle : public QProxyStyle
{
    Q_OBJECT

public:
    MenuUnderlineStyle();

    // Whether the letters are drawn underlined now.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // `text` with its letter at `position` marked for underlining (an
    // ampersand before it, any other ampersand doubled).
    static QString marked(const QString &text, int position);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    bool m_shown = false;
};
