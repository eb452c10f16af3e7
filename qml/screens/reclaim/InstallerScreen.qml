import QtQuick
import Tovik
// qmllint disable unqualified

// Disk images and packages left after installing: scan, sort, pick and remove them.
ReclaimListPage {
    id: root

    page: InstallerPage {
        id: installers
        model: root.model
    }
    title: "Installers"
    subtitle: "Disk images and packages you already installed from. You can download them again if you ever need to."
    welcomeTitle: "Scan for installers"
    welcomeMessage: "Tovik finds the disk images and packages left in your Downloads and other folders after you installed from them."
    welcomeSymbol: "opticaldisc.fill"
    onScanRequested: root.model.scanInstallers()
    onRescanRequested: root.model.scanInstallers()
    onRowToggled: (index, shift) => installers.click(index, shift)
    onRowActivated: index => root.model.revealInFinder(installers.rows.rowAt(index).path)
    onRowMenuRequested: (index, row) => {
        if (row)
            row.openMenu()
    }

    aboveCard: Component {
        Item {
            width: parent ? parent.width : 0
            implicitHeight: notice.visible ? notice.implicitHeight + 14 : 0
            AccessNotice {
                id: notice
                objectName: "accessNotice"
                x: 40
                width: parent.width - 80
                blocked: root.model ? root.model.blockedLocations : []
                onOpenPrivacySettings: root.model.openAccessSettings()
            }
        }
    }

    rowHeight: 60
    rowDelegate: Component {
        ReclaimListRow {
            objectName: "installerRow:" + row.name
            title: row.name
            offersReveal: true
            onToggled: shift => installers.click(index, shift)
            onRevealRequested: root.model.revealInFinder(row.path)
            onRemoveRequested: root.model.removeInstaller(row.path)
        }
    }

    footerLeading: Component {
        Text {
            objectName: "countLine"
            text: installers.countLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.of(12.5)
            color: root.p.label2
        }
    }
}
