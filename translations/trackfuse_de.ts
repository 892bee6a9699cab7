<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ButtonAccessibility</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>A file to add to the list; names after -- may begin with -.</source>
        <translation>Eine Datei für die Liste; Namen nach -- dürfen mit - beginnen.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[DATEI...]</translation>
    </message>
    <message>
        <source>Usage: %1 [options] [FILE...]</source>
        <extracomment>Every line of the help fits in 80 columns.</extracomment>
        <translation>Aufruf: %1 [Optionen] [DATEI...]</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.
</source>
        <translation>„%1 --help“ liefert weitere Informationen.
</translation>
    </message>
    <message>
        <source>Joins MP3 files into one, in the order you choose. By default their bytes are
joined as they are, with the first file&apos;s header frame rewritten for the whole
join; the list&apos;s pop-up menu offers a clean join (one tag, chapters) and a
seamless join (no gaps, one format).
Each FILE joins the list, in the order given, as if it had been dropped on it.</source>
        <translation>Verbindet MP3-Dateien zu einer, in der gewählten Reihenfolge. Standardmäßig
werden ihre Bytes unverändert aneinandergehängt und der Kopfrahmen der ersten
Datei für das Ganze neu geschrieben; das Kontextmenü der Liste bietet sauberes
Verbinden (ein Tag, Kapitel) und lückenloses Verbinden (ein Format).
Jede DATEI kommt in der angegebenen Reihenfolge in die Liste, als wäre sie
darauf gezogen worden.</translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>
Exit status:
  0  the window was closed, or the help or the version was shown
  1  the help or the version could not be written
  2  the command line is wrong (an unknown option)
  3  no display can be reached (DISPLAY or WAYLAND_DISPLAY)
A FILE that does not exist, cannot be listed or whose name is not valid
UTF-8 is left out and named in the window and on standard error.
</source>
        <translation>
Exit-Status:
  0  das Fenster wurde geschlossen, oder Hilfe oder Version wurden gezeigt
  1  die Hilfe oder die Version konnte nicht ausgegeben werden
  2  die Befehlszeile ist falsch (eine unbekannte Option)
  3  keine Anzeige erreichbar (DISPLAY oder WAYLAND_DISPLAY)
Eine DATEI, die nicht existiert, nicht in die Liste kann oder deren Name kein
gültiges UTF-8 ist, wird ausgelassen und im Fenster und in der Fehlerausgabe
genannt.
</translation>
    </message>
</context>
<context>
    <name>CommandLineFiles</name>
    <message>
        <source>&apos;&apos;: an empty name</source>
        <translation>&apos;&apos;: ein leerer Name</translation>
    </message>
    <message>
        <source>left out: one start lists at most %1 files</source>
        <translation>ausgelassen: ein Start nimmt höchstens %1 Dateien auf</translation>
    </message>
    <message>
        <source>is a folder, not a file</source>
        <translation>ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>no such file (a broken link)</source>
        <translation>Datei nicht gefunden (ein defekter Link)</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>Not added to the list:</source>
        <translation>Nicht in die Liste aufgenommen:</translation>
    </message>
</context>
<context>
    <name>MergeBand</name>
    <message>
        <source>Merging %1 of %2</source>
        <translation>Verbinde %1 von %2</translation>
    </message>
    <message>
        <source>%1 %  Merging %2 of %3</source>
        <translation>%1 %  Verbinde %2 von %3</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>Die Datei %1 existiert bereits.
Soll sie überschrieben werden?</translation>
    </message>
</context>
<context>
    <name>StopQuestion</name>
    <message>
        <source>The merge had already finished: %1 was replaced.</source>
        <translation>Das Verbinden war schon fertig: %1 wurde ersetzt.</translation>
    </message>
    <message>
        <source>The merge had already finished: %1 was made.</source>
        <translation>Das Verbinden war schon fertig: %1 wurde angelegt.</translation>
    </message>
    <message>
        <source>The merge is at file %1 of %2.</source>
        <translation>Das Verbinden ist bei Datei %1 von %2.</translation>
    </message>
    <message>
        <source>The merge is %1 % done.</source>
        <translation>Das Verbinden ist zu %1 % fertig.</translation>
    </message>
    <message>
        <source>Stop it?

Stopping leaves the output file as it was.</source>
        <translation>Jetzt stoppen?

Beim Stoppen bleibt die Ausgabedatei, wie sie war.</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stoppen</translation>
    </message>
    <message>
        <source>&amp;Continue</source>
        <translation>&amp;Weiter verbinden</translation>
    </message>
</context>
<context>
    <name>UnusableNames</name>
    <message>
        <source>the name is not valid UTF-8 and cannot be used</source>
        <translation>der Name ist kein gültiges UTF-8 und kann nicht verwendet werden</translation>
    </message>
    <message>
        <source>Skipped one file, since its name is not valid UTF-8 and cannot be used:</source>
        <translation>Eine Datei wurde übersprungen, da ihr Name kein gültiges UTF-8 ist und nicht verwendet werden kann:</translation>
    </message>
    <message>
        <source>Skipped %1 files, since their names are not valid UTF-8 and cannot be used:</source>
        <translation>%1 Dateien wurden übersprungen, da ihre Namen kein gültiges UTF-8 sind und nicht verwendet werden können:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
</context>
<context>
    <name>engine::ChoiceBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>frmMerger</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Add Mp3 File</source>
        <translation>&amp;MP3-Datei hinzufügen</translation>
    </message>
    <message>
        <source>Add &amp;Folder</source>
        <translation>Ordner &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Merge Mp3 Files</source>
        <translation>MP3-Dateien &amp;verbinden</translation>
    </message>
    <message>
        <source>&amp;Generate Batch File</source>
        <translation>Batchdatei &amp;erzeugen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>A&amp;dd Mp3 File</source>
        <translation>MP3-&amp;Datei hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Edit File Path</source>
        <translation>Dateipfad &amp;bearbeiten</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Remove File</source>
        <translation>Datei &amp;entfernen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Edit the selected path:</source>
        <translation>Den gewählten Pfad bearbeiten:</translation>
    </message>
    <message>
        <source>Edit Path</source>
        <translation>Pfad bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Clean MP3 join (one tag, chapters)</source>
        <translation>MP3 &amp;sauber verbinden (ein Tag, Kapitel)</translation>
    </message>
    <message>
        <source>&amp;Seamless MP3 join (no gaps, one format)</source>
        <translation>MP3 &amp;lückenlos verbinden (ohne Lücken, ein Format)</translation>
    </message>
</context>
<context>
    <name>frmmain</name>
    <message>
        <source>Trackfuse</source>
        <translation>Trackfuse</translation>
    </message>
    <message>
        <source>Files to merge</source>
        <translation>Zu verbindende Dateien</translation>
    </message>
    <message>
        <source>The files MERGE joins, in merge order. Drop files or folders here.</source>
        <translation>Die Dateien, die VERBINDEN zusammenfügt, in dieser Reihenfolge. Dateien oder Ordner hierher ziehen.</translation>
    </message>
    <message>
        <source>Mp3 File(*.mp3)|*.mp3</source>
        <extracomment>A file type: its description, &quot;|&quot;, and its pattern, which stays as it is.</extracomment>
        <translation>MP3-Datei (*.mp3)|*.mp3</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <extracomment>The name the folder dialog starts with; it must not be a folder&apos;s name.</extracomment>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Output Path</source>
        <translation>Ausgabedatei</translation>
    </message>
    <message>
        <source>Files: %1</source>
        <translation>Dateien: %1</translation>
    </message>
    <message>
        <source>Writing the merge script…</source>
        <translation>Verbindungsskript wird geschrieben…</translation>
    </message>
    <message>
        <source>&amp;Merge Anyway</source>
        <translation>&amp;Trotzdem verbinden</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Convert makes this merge a seamless MP3 join, which converts the entries that differ into the format of entry %1.</source>
        <translation>Umwandeln verbindet diesmal lückenlos und wandelt dabei die abweichenden Einträge in das Format von Eintrag %1 um.</translation>
    </message>
    <message>
        <source>C&amp;onvert</source>
        <translation>&amp;Umwandeln</translation>
    </message>
</context>
<context>
    <name>merge::MergeFailure</name>
    <message>
        <source>The file does not exist. It may have been moved or deleted after it was added to the list.</source>
        <translation>Die Datei existiert nicht. Vielleicht wurde sie verschoben oder gelöscht, nachdem sie in die Liste kam.</translation>
    </message>
    <message>
        <source>The file cannot be read: permission is denied.</source>
        <translation>Die Datei kann nicht gelesen werden: Zugriff verweigert.</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>Das ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>It is not MPEG audio, so it cannot be part of a clean MP3 join.</source>
        <translation>Die Datei enthält kein MPEG-Audio und lässt sich daher nicht sauber mit MP3-Dateien verbinden.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>The name is longer than the system allows.</source>
        <translation>Der Name ist länger, als das System erlaubt.</translation>
    </message>
    <message>
        <source>The output file cannot be made or replaced there.</source>
        <translation>Die Ausgabedatei kann dort weder angelegt noch ersetzt werden.</translation>
    </message>
    <message>
        <source>The merge program refused the merge script.</source>
        <translation>Das Verbindungsprogramm hat das Verbindungsskript abgelehnt.</translation>
    </message>
    <message>
        <source>A read or write error occurred.</source>
        <translation>Beim Lesen oder Schreiben ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>The merge program could not be started.</source>
        <translation>Das Verbindungsprogramm konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The merge program stopped unexpectedly.</source>
        <translation>Das Verbindungsprogramm wurde unerwartet beendet.</translation>
    </message>
    <message>
        <source>The merge failed in the merge program:
%1</source>
        <translation>Das Verbinden ist im Verbindungsprogramm fehlgeschlagen:
%1</translation>
    </message>
    <message>
        <source>The merge failed: the merge script could not be run.</source>
        <translation>Das Verbinden ist fehlgeschlagen: Das Verbindungsskript konnte nicht ausgeführt werden.</translation>
    </message>
    <message>
        <source>The merge failed at entry %1 of the list:
%2</source>
        <translation>Das Verbinden ist bei Eintrag %1 der Liste fehlgeschlagen:
%2</translation>
    </message>
    <message>
        <source>The merge failed while writing the output file:
%1</source>
        <translation>Das Verbinden ist beim Schreiben der Ausgabedatei fehlgeschlagen:
%1</translation>
    </message>
    <message>
        <source>The output file was left as it was:
%1</source>
        <translation>Die Ausgabedatei blieb unverändert:
%1</translation>
    </message>
    <message>
        <source>No output file was made.</source>
        <translation>Es wurde keine Ausgabedatei angelegt.</translation>
    </message>
    <message>
        <source>Merge stopped. %1 was left as it was.</source>
        <translation>Verbinden gestoppt. %1 blieb unverändert.</translation>
    </message>
    <message>
        <source>Merge stopped. No output file was made.</source>
        <translation>Verbinden gestoppt. Es wurde keine Ausgabedatei angelegt.</translation>
    </message>
</context>
<context>
    <name>merge::MergeRunner</name>
    <message>
        <source>The merge script could not be written:
%1

%2</source>
        <translation>Das Verbindungsskript konnte nicht geschrieben werden:
%1

%2</translation>
    </message>
    <message>
        <source>A merge is still running. Wait for it to end, or stop it first.</source>
        <translation>Es wird noch verbunden. Warten Sie, bis das Verbinden endet, oder stoppen Sie es zuerst.</translation>
    </message>
    <message>
        <source>The output file is also entry %1 of the list:
%2
Merging into it would destroy it. Choose another output name.</source>
        <translation>Die Ausgabedatei ist zugleich Eintrag %1 der Liste:
%2
Das Verbinden würde sie zerstören. Wählen Sie einen anderen Namen für die Ausgabedatei.</translation>
    </message>
</context>
<context>
    <name>merge::MergeScript</name>
    <message>
        <source>The list is empty.</source>
        <translation>Die Liste ist leer.</translation>
    </message>
    <message>
        <source>The output name is empty.</source>
        <translation>Der Name der Ausgabedatei ist leer.</translation>
    </message>
    <message>
        <source>The output name cannot be used in a merge script, because it contains a quotation mark or a control character such as a line break:
%1</source>
        <translation>Der Name der Ausgabedatei kann nicht in einem Verbindungsskript stehen, weil er ein Anführungszeichen oder ein Steuerzeichen wie einen Zeilenumbruch enthält:
%1</translation>
    </message>
    <message>
        <source>The output name cannot be used in a merge script, because it is not valid in the file system&apos;s encoding:
%1</source>
        <translation>Der Name der Ausgabedatei kann nicht in einem Verbindungsskript stehen, weil er in der Zeichenkodierung des Dateisystems ungültig ist:
%1</translation>
    </message>
    <message>
        <source>Entry %1 of the list is empty.</source>
        <translation>Eintrag %1 der Liste ist leer.</translation>
    </message>
    <message>
        <source>Entry %1 of the list cannot be used in a merge script, because it contains a quotation mark or a control character such as a line break:
%2</source>
        <translation>Eintrag %1 der Liste kann nicht in einem Verbindungsskript stehen, weil er ein Anführungszeichen oder ein Steuerzeichen wie einen Zeilenumbruch enthält:
%2</translation>
    </message>
    <message>
        <source>Entry %1 of the list cannot be used in a merge script, because it is not valid in the file system&apos;s encoding:
%2</source>
        <translation>Eintrag %1 der Liste kann nicht in einem Verbindungsskript stehen, weil er in der Zeichenkodierung des Dateisystems ungültig ist:
%2</translation>
    </message>
</context>
<context>
    <name>merge::MergeWatcher</name>
    <message>
        <source>It reported success, but the output file is not there.</source>
        <translation>Es meldete Erfolg, aber die Ausgabedatei ist nicht vorhanden.</translation>
    </message>
</context>
<context>
    <name>merge::MergedText</name>
    <message>
        <source>Merged 1 file into %1 (%2)</source>
        <translation>1 Datei zu %1 verbunden (%2)</translation>
    </message>
    <message>
        <source>Merged %1 files into %2 (%3)</source>
        <translation>%1 Dateien zu %2 verbunden (%3)</translation>
    </message>
    <message>
        <source>%1 gives no encoder delay</source>
        <translation>%1 nennt keine Verzögerung des Encoders</translation>
    </message>
    <message>
        <source>%1 is too short</source>
        <translation>%1 ist zu kurz</translation>
    </message>
    <message>
        <source>%1 is of a format that cannot be encoded</source>
        <translation>%1 hat ein Format, das sich nicht kodieren lässt</translation>
    </message>
    <message>
        <source>%1 could not be joined without it</source>
        <translation>%1 ließ sich nicht ohne sie verbinden</translation>
    </message>
    <message>
        <source>1 junction keeps its gap: %1</source>
        <translation>1 Übergang behält seine Lücke: %1</translation>
    </message>
    <message>
        <source>%1 junctions keep their gap: %2</source>
        <translation>%1 Übergänge behalten ihre Lücke: %2</translation>
    </message>
</context>
<context>
    <name>merge::PlainReason</name>
    <message>
        <source>The disk or folder is read-only.</source>
        <translation>Der Datenträger oder der Ordner ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>Permission is denied.</source>
        <translation>Zugriff verweigert.</translation>
    </message>
    <message>
        <source>The file or its folder does not exist.</source>
        <translation>Die Datei oder ihr Ordner existiert nicht.</translation>
    </message>
    <message>
        <source>A part of the path is not a folder.</source>
        <translation>Ein Teil des Pfades ist kein Ordner.</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>Das ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>The file would grow larger than the disk allows.</source>
        <translation>Die Datei würde größer, als der Datenträger erlaubt.</translation>
    </message>
    <message>
        <source>The name is longer than the system allows.</source>
        <translation>Der Name ist länger, als das System erlaubt.</translation>
    </message>
    <message>
        <source>The name leads through too many symbolic links.</source>
        <translation>Der Name führt über zu viele symbolische Links.</translation>
    </message>
    <message>
        <source>The file has more than one name (hard links). Replacing it would leave the other names with the old content; copy it to a name of its own first.</source>
        <translation>Die Datei hat mehr als einen Namen (harte Links). Beim Ersetzen behielten die anderen Namen den alten Inhalt; kopieren Sie die Datei zuerst unter einen eigenen Namen.</translation>
    </message>
    <message>
        <source>The file is in use.</source>
        <translation>Die Datei wird gerade benutzt.</translation>
    </message>
    <message>
        <source>The disk reported an error while reading or writing.</source>
        <translation>Der Datenträger meldete einen Fehler beim Lesen oder Schreiben.</translation>
    </message>
    <message>
        <source>The device is not there.</source>
        <translation>Das Gerät ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>The system ran out of resources.</source>
        <translation>Dem System sind die Ressourcen ausgegangen.</translation>
    </message>
</context>
<context>
    <name>merge::ScriptFile</name>
    <message>
        <source>A read or write error occurred.</source>
        <translation>Beim Lesen oder Schreiben ist ein Fehler aufgetreten.</translation>
    </message>
</context>
<context>
    <name>merge::StreamSurvey</name>
    <message>
        <source>mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>%1 Layer %2, %3 kHz, %4</source>
        <translation>%1 Layer %2, %3 kHz, %4</translation>
    </message>
    <message>
        <source>Entry %1, %2, is %3, but entry %4, %5, is %6.

Players play such a join wrongly from that point on: at the wrong speed, or not at all. Merge anyway?</source>
        <translation>Eintrag %1, %2, ist %3, aber Eintrag %4, %5, ist %6.

Player spielen eine solche Verbindung ab dieser Stelle falsch ab: mit falscher Geschwindigkeit oder gar nicht. Trotzdem verbinden?</translation>
    </message>
    <message>
        <source>Entry %1 does not exist:
%2

It may have been moved or deleted after it was added to the list. Remove the entry, or add the file again.</source>
        <translation>Eintrag %1 existiert nicht:
%2

Vielleicht wurde die Datei verschoben oder gelöscht, nachdem sie in die Liste kam. Entfernen Sie den Eintrag, oder fügen Sie die Datei erneut hinzu.</translation>
    </message>
    <message>
        <source>Entry %1 is not MPEG audio:
%2

A clean or seamless MP3 join can hold only MP3 files. Remove the entry, or choose neither join in the list&apos;s menu to join the files byte for byte.</source>
        <translation>Eintrag %1 ist kein MPEG-Audio:
%2

Sauber oder lückenlos verbinden lassen sich nur MP3-Dateien. Entfernen Sie den Eintrag, oder wählen Sie im Menü der Liste keine der beiden Arten, um die Dateien Byte für Byte zu verbinden.</translation>
    </message>
</context>
<context>
    <name>xp_canvas</name>
    <message>
        <source>Trackfuse</source>
        <translation>Trackfuse</translation>
    </message>
</context>
<context>
    <name>xpcmdbutton</name>
    <message>
        <source>&amp;Add Mp3 File</source>
        <translation>+ &amp;MP3-Datei</translation>
    </message>
    <message>
        <source>A&amp;dd Folder</source>
        <translation>+ &amp;Ordner</translation>
    </message>
    <message>
        <source>&amp;MERGE</source>
        <translation>&amp;VERBINDEN</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
</context>
</TS>
