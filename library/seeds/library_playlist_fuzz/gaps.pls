[playlist]
NumberOfEntries=3
File1=a.mp3
Title1=A
Length1=10
File3=\\srv\s\b.mp3
File2=C:\x.mp3
