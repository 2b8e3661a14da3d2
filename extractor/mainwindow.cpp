/*
 * Loads an 8192-byte memory image that the user picks, shows its 1024 key-table slots in a
 * four-column list, and writes the list's texts to the ".id" file beside the image. readBinFile
 * replaces the image, the output name, the window title and the list only after a whole image has
 * been read. fillList rebuilds every row from the image. writeTMFile needs an image loaded first,
 * takes its rows from the list cells rather than from the image, and reports any failure in a
 * message box.
 */
#include "mainwindow.h"

#include "keytable.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidgetItem>
#include <QVector>

namespace {
const QString titleText = QStringLiteral(" RK-4810 TM Extractor ");
const QString incompleteText = QStringLiteral(
    "The write stopped part way while the file was written in place: the file on disk may be incomplete. "
    "The key table stays in the program: write it again with Zapisz.");
// Pixel widths of the position, flat, serial and hash columns, in the order of Column.
constexpr int columnWidths[] = {50, 60, 120, 80};
constexpr int rowHeight = 22;

// Column indexes shared by fillList, which fills the cells, and writeTMFile, which reads them
// back; both must keep this order.
enum Column { PositionColumn, FlatColumn, SerialColumn, HashColumn };

// A modal box with no title; exec blocks until the user presses Ok.
void tell(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QString(), text, QMessageBox::Ok);
    box.exec();
}

// A cell with no item gives an empty text, so a row with a missing cell still yields a SlotRow.
QString cellText(const QTableWidget *list, int row, int column)
{
    const QTableWidgetItem *item = list->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui_MainWindow)
{
    ui->setupUi(this);
    setWindowTitle(titleText);
    ui->pTextEdit_FName->clear();
    ui->pTextEdit_FName->setFocusPolicy(Qt::NoFocus);
    ui->centralWidget->setFocusPolicy(Qt::NoFocus);
    // String-based connections: a misspelt or renamed slot is reported only at run time, not when
    // compiling.
    connect(ui->pButton_LoadBin, SIGNAL(clicked()), this, SLOT(readBinFile()));
    connect(ui->pButton_Convert, SIGNAL(clicked()), this, SLOT(writeTMFile()));
    // The list starts empty, and outputFileName stays empty until an image loads, which is what
    // writeTMFile checks.
    ui->tableWidget_TM->setRowCount(0);
    setColumnWidths();
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::readBinFile()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QString());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("*.BIN"));
    // The dialog opens in DATA under the current working directory.
    dialog.setDirectory(QDir::current().absoluteFilePath(QStringLiteral("DATA/")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();

    // A file that is not a whole image changes nothing, so title, output name and list keep
    // belonging to the same image.
    QByteArray loaded;
    QString reason;
    switch (KeyTable::readImage(path, &loaded, &reason)) {
    case KeyTable::ReadResult::WrongSize:
        tell(QMessageBox::NoIcon, QStringLiteral(" File size mismatch! <> 8192B "));
        return;
    case KeyTable::ReadResult::Unreadable:
        tell(QMessageBox::Critical, QStringLiteral(" File read error! ") + path + QLatin1Char('\n') + reason);
        return;
    case KeyTable::ReadResult::Ok:
        break;
    }
    image = loaded;
    outputFileName = KeyTable::outputFileName(path);
    setWindowTitle(titleText + path);
    ui->pTextEdit_FName->setPlainText(path);
    fillList();
}

void MainWindow::writeTMFile()
{
    // readBinFile sets the output name only after a successful read, so an empty name means there
    // is no image yet.
    if (outputFileName.isEmpty()) {
        tell(QMessageBox::Warning, QStringLiteral(" No image loaded! "));
        return;
    }
    // The file takes the texts the list shows.
    const QTableWidget *list = ui->tableWidget_TM;
    QVector<KeyTable::SlotRow> rows(list->rowCount());
    for (int r = 0; r < rows.size(); ++r) {
        rows[r].position = cellText(list, r, PositionColumn);
        rows[r].flat = cellText(list, r, FlatColumn);
        rows[r].serial = cellText(list, r, SerialColumn);
        rows[r].hash = cellText(list, r, HashColumn);
    }
    Platform::WholeFileFailure failure;
    // A successful write shows no message.
    if (KeyTable::writeKeyTableFile(outputFileName, rows, &failure))
        return;
    // A file written in place that stopped part way may hold part of the table: that comes first.
    if (failure.kind == Platform::WholeFileFailure::Incomplete)
        tell(QMessageBox::Critical, incompleteText + QLatin1Char('\n') + outputFileName + QLatin1Char('\n') + failure.reason);
    else
        tell(QMessageBox::Critical, QStringLiteral(" File write error! ") + outputFileName + QLatin1Char('\n') + failure.reason);
}

void MainWindow::setColumnWidths()
{
    // Four columns, one for each entry of columnWidths.
    for (int c = 0; c < 4; ++c)
        ui->tableWidget_TM->setColumnWidth(c, columnWidths[c]);
}

void MainWindow::fillList()
{
    QTableWidget *list = ui->tableWidget_TM;
    // Updates are paused while 1024 × 4 = 4096 items are set, so the list repaints once at the end
    // instead of once per item.
    list->setUpdatesEnabled(false);
    list->setColumnCount(4);
    // setItem takes ownership of each new item and deletes the item it replaces, so loading
    // another image reuses the rows without leaking.
    list->setRowCount(KeyTable::slotCount);
    setColumnWidths();
    // The style's own minimum row height is taller than the list's rows.
    list->verticalHeader()->setMinimumSectionSize(rowHeight);
    for (int r = 0; r < KeyTable::slotCount; ++r) {
        // An empty slot (flat byte 0xFF) gives dashes in its flat, serial and hash cells.
        const KeyTable::SlotRow row = KeyTable::slotRow(image, r);
        list->setRowHeight(r, rowHeight);
        list->setItem(r, PositionColumn, new QTableWidgetItem(row.position));
        list->setItem(r, FlatColumn, new QTableWidgetItem(row.flat));
        list->setItem(r, SerialColumn, new QTableWidgetItem(row.serial));
        list->setItem(r, HashColumn, new QTableWidgetItem(row.hash));
    }
    list->setUpdatesEnabled(true);
}
