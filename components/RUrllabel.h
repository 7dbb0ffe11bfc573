#pragma once

#include "controls/TLabel.h"

namespace kv {

// A label that acts as a link: blue and underlined with an up-arrow cursor, ActiveColor while the mouse
// is over it (when DetectMouse is on), and a click hands the prefix of UrlType followed by the caption
// to the shell's "open". Its own OnClick is never fired; a failure to open is not reported.
class TRUrllabel : public TLabel {
    Q_OBJECT
    Q_PROPERTY(kv::NotifyEvent OnMouseEnter READ onMouseEnter WRITE setOnMouseEnter)
    Q_PROPERTY(kv::NotifyEvent OnMouseLeave READ onMouseLeave WRITE setOnMouseLeave)
    Q_PROPERTY(bool DetectMouse READ detectMouse WRITE setDetectMouse)
    Q_PROPERTY(kv::TRUrllabel::TUrlType UrlType READ urlType WRITE setUrlType)
    Q_PROPERTY(QString CustomUrlType READ customUrlType WRITE setCustomUrlType)
    Q_PROPERTY(QColor ActiveColor READ activeColor WRITE setActiveColor)
    Q_CLASSINFO("Published", "Left Top Width Height Align Alignment AutoSize Caption Color Cursor Enabled "
                             "FocusControl Font Hint ShowAccelChar ShowHint Transparent Visible WordWrap "
                             "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp "
                             "OnMouseEnter OnMouseLeave DetectMouse UrlType CustomUrlType ActiveColor")

public:
    enum TUrlType { Http, Mail, Ftp, Custom };
    Q_ENUM(TUrlType)

    explicit TRUrllabel(QWidget *parent = nullptr);

    NotifyEvent onMouseEnter() const { return m_onMouseEnter; }
    void setOnMouseEnter(const NotifyEvent &handler) { m_onMouseEnter = handler; }
    NotifyEvent onMouseLeave() const { return m_onMouseLeave; }
    void setOnMouseLeave(const NotifyEvent &handler) { m_onMouseLeave = handler; }
    bool detectMouse() const { return m_detectMouse; }
    void setDetectMouse(bool detect) { m_detectMouse = detect; }
    TUrlType urlType() const { return m_urlType; }
    void setUrlType(TUrlType type) { m_urlType = type; }
    QString customUrlType() const { return m_customUrlType; }
    void setCustomUrlType(const QString &prefix) { m_customUrlType = prefix; }
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor &color) { m_activeColor = color; }

    // The address a click opens: the prefix directly followed by the caption, unchanged.
    QString address() const;
    void click() override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    NotifyEvent m_onMouseEnter;
    NotifyEvent m_onMouseLeave;
    bool m_detectMouse = true;
    TUrlType m_urlType = Http;
    QString m_customUrlType;
    QColor m_activeColor;
};

} // namespace kv
