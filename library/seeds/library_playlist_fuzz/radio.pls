[PlayList]
numberofentries=1
file1=http://h/
length1=-1
