/*
 * Edits an image's opacity with a live preview. OnInitDialog remembers the current opacity and
 * shows it without triggering the preview. Each later spin box change is written to the image and
 * the canvas is repainted. OnCancel puts the remembered value back and repaints again.
 */
#include "gobjects/ui/CObjectPropertyImage.h"

#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/shapes/CQvGObjectImage.h"
#include "gobjects/ui/PageText.h"

#include "gdi/DialogFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

CObjectPropertyImage::CObjectPropertyImage(CQvGObjectImage* image, QWidget* parent)
    : CPropertyPage(FiguronUiText(IDS_PAGE_IMAGE), parent), m_image(image), m_opacity(new QSpinBox(this))
{
    setFont(DialogTemplateFont());
    m_opacity->setObjectName(QStringLiteral("opacity"));
    // Values range from 1 to 100 percent; the spin box clamps anything outside this range.
    m_opacity->setRange(1, 100);
    connect(m_opacity, &QSpinBox::valueChanged, this, [this](int value) {
        // Live preview, only once the page shows the stamp's own value.
        if (!m_initialised || !m_image)
            return;
        m_image->SetOpacity(value);
        Repaint();
    });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(FiguronUiText(IDS_OPACITY), this));
    layout->addWidget(m_opacity);
    layout->addWidget(new QLabel(QStringLiteral("%"), this));
    layout->addStretch();
}

void CObjectPropertyImage::Repaint()
{
    // Assumes m_image is non-null; every caller checks this first.
    if (CQvGObjectContainer* container = m_image->GetContainer())
        container->InvalidateCanvas();
}

BOOL CObjectPropertyImage::OnInitDialog()
{
    if (!m_image)
        return 1;
    m_savedOpacity = m_image->GetOpacity();
    {
        // Blocks valueChanged so that loading the stored value is not echoed back as a preview
        // write.
        const QSignalBlocker quiet(m_opacity);
        m_opacity->setValue(m_savedOpacity);
    }
    m_initialised = true;
    return 1;
}

void CObjectPropertyImage::OnCancel()
{
    if (!m_initialised || !m_image)
        return;
    // Restores the opacity as it was when the page opened, undoing every preview step.
    m_image->SetOpacity(m_savedOpacity);
    Repaint();
}
