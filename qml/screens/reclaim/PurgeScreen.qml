import QtQuick
import Tovik
// qmllint disable unqualified

// Build artifacts in the user's project folders: scan, sort, pick and purge them.
ReclaimListPage {
    id: root

    page: PurgePage {
        id: purge
        model: root.model
    }
    title: "Purge"
    subtitle: "Build artifacts in your project folders. Anything touched in the last week is found but left unselected."
    welcomeTitle: "Scan for build artifacts"
    welcomeMessage: "Tovik looks through your project folders for node_modules, build output and other rebuildable artifacts."
    welcomeSymbol: "hammer.fill"
    emptyText: purge.emptyText
    onScanRequested: root.model.rescanPurge(false)
    onRescanRequested: root.model.rescanPurge(true)
    // As a click on the row's check box, which a protected folder does not take.
    onRowToggled: (index, shift) => {
        if (purge.rows.rowAt(index).checkEnabled)
            purge.click(index, shift)
    }

    rowHeight: 60
    rowDelegate: Component {
        ReclaimListRow {
            objectName: "purgeRow:" + row.key
            title: row.title
            accessibleName: row.label
            checkEnabled: row.checkEnabled
            checkOpacity: row.checkOpacity
            detailWraps: true
            detailRole: row.detailRole
            sizeRole: row.sizeRole
            isProtected: row.isProtected
            onToggled: shift => purge.click(index, shift)
        }
    }

    footerLeading: Component {
        Text {
            objectName: "footnote"
            text: purge.footnote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.of(13)
            color: root.p.label2
        }
    }
    footerTrailing: Component {
        Text {
            objectName: "countLine"
            visible: text.length > 0
            text: purge.countLine
            textFormat: Text.PlainText
            font: Fonts.of(12.5)
            color: root.p.label2
        }
    }
}
