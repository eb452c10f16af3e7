import QtQuick
import Tovik
// qmllint disable unqualified

// Rebuildable caches and logs by category: scan, select whole categories and clean.
ReclaimListPage {
    id: root

    page: CleanPage {
        id: clean
        model: root.model
    }
    title: "Clean"
    subtitle: clean.subtitle
    welcomeTitle: "Scan for cleanable files"
    welcomeMessage: PlatformText.cleanWelcome
    welcomeSymbol: "wand.and.sparkles"
    emptyText: "Nothing to clean right now. Your caches are already at their floor."
    onScanRequested: root.model.rescanClean(false)
    onRescanRequested: root.model.startCleanScan()
    // As a click on the row's check box, which a protected category does not take.
    onRowToggled: (index, shift) => {
        if (clean.rows.rowAt(index).checkEnabled)
            clean.click(index, shift)
    }
    onRowActivated: index => clean.toggleOpen(index)

    aboveCard: Component {
        Item {
            width: parent ? parent.width : 0
            implicitHeight: summary.implicitHeight + 20
            Row {
                id: summary
                objectName: "selectionSummary"
                anchors.right: parent.right
                anchors.rightMargin: 40
                spacing: 10
                Text {
                    id: sizeText
                    objectName: "selectedSize"
                    text: clean.selectedSize
                    textFormat: Text.PlainText
                    // Fonts.digits takes no tracking: set it on the font it gives.
                    font: {
                        const f = Fonts.digits(34, Font.Bold)
                        f.letterSpacing = -0.7
                        return f
                    }
                    color: root.p.label
                }
                Text {
                    objectName: "selectionCount"
                    anchors.baseline: sizeText.baseline
                    text: clean.selectionCount
                    textFormat: Text.PlainText
                    font: Fonts.of(12.5)
                    color: root.p.label2
                }
            }
        }
    }

    rowDelegate: Component {
        CleanRow {
            required property int index
            width: parent ? parent.width : 0
            onClicked: shift => clean.click(index, shift)
            onToggleOpen: clean.toggleOpen(index)
        }
    }

    footerLeading: Component {
        // At most 420 wide; narrower when the footer has less room.
        Item {
            implicitWidth: Math.min(footnote.implicitWidth, 420)
            implicitHeight: footnote.implicitHeight
            Text {
                id: footnote
                objectName: "footnote"
                width: parent.width
                text: clean.footnote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 18
                font: Fonts.of(13)
                color: root.p.label2
            }
        }
    }
}
