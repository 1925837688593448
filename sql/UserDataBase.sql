-- The user accounts and the permission flags of the two lower account types.
-- A fresh store holds the administrator "admin" (its password is the master
-- password) and the placeholder "LogOut" of the logged-out state; the flags
-- of Technician ("operator") and Operator ("LimitUser") accounts are all off.
create table user_table(name varchar(32) primary key,password varchar(32),usertype int,createtime datetime,psdforsuper varchar(32));
insert into user_table values('admin','7391',1,datetime(),'7391');
insert into user_table values('LogOut','',0,datetime(),'');
create table permission_table(name varchar(32)primary key,optype char);
insert into permission_table values('operator','0 0 0 0 0 0 0');
insert into permission_table values('LimitUser','0 0 0 0 0 0 0');
