<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ButtonAccessibility</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Joins MP3 files into one by concatenating their bytes in the order you choose.
Each FILE joins the list, in the order given, as if it had been dropped on it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file to add to the list; names after -- may begin with -.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: %1 [options] [FILE...]</source>
        <extracomment>Every line of the help fits in 80 columns.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Exit status:
  0  the window was closed, or the help or the version was shown
  1  the help or the version could not be written
  2  the command line is wrong (an unknown option)
A FILE that does not exist or cannot be listed is named on standard error
and left out; the window starts all the same.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLineFiles</name>
    <message>
        <source>&apos;&apos;: an empty name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>left out: one start lists at most %1 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file (a broken link)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MergeBand</name>
    <message>
        <source>Merging %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %  Merging %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StopQuestion</name>
    <message>
        <source>The merge had already finished: %1 was replaced.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge had already finished: %1 was made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge is at file %1 of %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge is %1 % done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop it?

Stopping leaves the output file as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Continue</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>engine::ChoiceBox</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmMerger</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add Mp3 File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Merge Mp3 Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Generate Batch File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;dd Mp3 File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit File Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean MP3 join (one tag, chapters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the selected path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Path</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmmain</name>
    <message>
        <source>Trackfuse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files to merge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The files MERGE joins, in merge order. Drop files or folders here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mp3 File(*.mp3)|*.mp3</source>
        <extracomment>A file type: its description, &quot;|&quot;, and its pattern, which stays as it is.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder</source>
        <extracomment>The name the folder dialog starts with; it must not be a folder&apos;s name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the merge script…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Merge Anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::MergeFailure</name>
    <message>
        <source>The file does not exist. It may have been moved or deleted after it was added to the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be read: permission is denied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not MPEG audio, so it cannot be part of a clean MP3 join.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name is longer than the system allows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output file cannot be made or replaced there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge program refused the merge script.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A read or write error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge program could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge program stopped unexpectedly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge failed in the merge program:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge failed: the merge script could not be run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge failed at entry %1 of the list:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The merge failed while writing the output file:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output file was left as it was:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No output file was made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge stopped. %1 was left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge stopped. No output file was made.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::MergeRunner</name>
    <message>
        <source>The merge script could not be written:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A merge is still running. Wait for it to end, or stop it first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output file is also entry %1 of the list:
%2
Merging into it would destroy it. Choose another output name.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::MergeScript</name>
    <message>
        <source>The list is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output name is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output name cannot be used in a merge script, because it contains a quotation mark or a control character such as a line break:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output name cannot be used in a merge script, because it is not valid in the file system&apos;s encoding:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry %1 of the list is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry %1 of the list cannot be used in a merge script, because it contains a quotation mark or a control character such as a line break:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry %1 of the list cannot be used in a merge script, because it is not valid in the file system&apos;s encoding:
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::MergeWatcher</name>
    <message>
        <source>It reported success, but the output file is not there.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::MergedText</name>
    <message>
        <source>Merged 1 file into %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merged %1 files into %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::PlainReason</name>
    <message>
        <source>The disk or folder is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission is denied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file or its folder does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A part of the path is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file would grow larger than the disk allows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name is longer than the system allows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name leads through too many symbolic links.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file has more than one name (hard links). Replacing it would leave the other names with the old content; copy it to a name of its own first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk reported an error while reading or writing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is not there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system ran out of resources.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::ScriptFile</name>
    <message>
        <source>A read or write error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>merge::StreamSurvey</name>
    <message>
        <source>mono</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stereo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Layer %2, %3 kHz, %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry %1, %2, is %3, but entry %4, %5, is %6.

Players play such a join wrongly from that point on: at the wrong speed, or not at all. Merge anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry %1 is not MPEG audio:
%2

A clean MP3 join can hold only MP3 files. Remove the entry, or turn off &quot;Clean MP3 join (one tag, chapters)&quot; in the list&apos;s menu to join the files byte for byte.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>xp_canvas</name>
    <message>
        <source>Trackfuse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>xpcmdbutton</name>
    <message>
        <source>&amp;Add Mp3 File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;dd Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;MERGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
